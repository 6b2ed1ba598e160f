#include "app/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "framework/input/input_state.h"
#include "framework/input/joystick.h"
#include "framework/physics/body.h"
#include "framework/physics/box2d_world.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"
#include "match_core/caca.h"
#include "match_core/culoMov.h"
#include "match_core/objetoCayendo.h"
#include "player/movimientoPlayer.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The character waits low in its rectangle: the longest fall gives the most time.
constexpr float kRestY = -0.2f;
// Reach of a catch or a hit around a centre, world units: a bucket's half
// width (or the body's radius) plus a falling object's radius, less a margin.
constexpr float kBucketReach = 0.07f;
constexpr float kBodyReach = 0.09f;
constexpr float kPickupReach = 0.08f;
constexpr float kMiddleMargin = 0.02f;
// The finger that holds the on-screen joystick (the mouse is pointer 0).
constexpr int kFinger = 1;

/// Seconds until an object at height y, rising at vy, under acceleration a
/// (negative: falling) reaches `line`; infinity if it never does.
float TimeToLine(float y, float vy, float a, float line) {
  const float d = line - y;  // negative when the line is below
  if (d >= 0.0f) return 0.0f;
  if (std::fabs(a) < 1e-6f) return vy < 0.0f ? d / vy : kInf;
  // y + vy t + a t^2 / 2 = line
  const float disc = vy * vy + 2.0f * a * d;
  if (disc < 0.0f) return kInf;
  const float t = (-vy - std::sqrt(disc)) / a;
  return t >= 0.0f ? t : kInf;
}

float Clamp1(float v) {
  return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

Autopilot::Autopilot(float skill, std::uint64_t seed, Hand hand)
    : random_(seed), skill_(std::clamp(skill, 0.0f, 1.0f)), hand_(hand) {
  // Room for every pooled falling object up front, so a busy frame grows nothing.
  seen_.reserve(64);
  fallers_.reserve(64);
}

float Autopilot::reactionDelay() const {
  return 0.04f + (1.0f - skill_) * 0.5f;
}
float Autopilot::aimError() const {
  return (1.0f - skill_) * 0.3f;
}

const std::vector<Autopilot::Faller>& Autopilot::Look(fw::Engine& engine, float lineY) {
  const double now = engine.clock().time();
  const fw::Box2DWorld* world = fw::Box2DWorld::Of(engine);
  const float g = world ? world->gravity().y : fw::Box2DWorld::kDefaultGravity.y;

  // The engine's list, in hierarchy order: the order the aim errors are drawn in.
  // Only the ones in play: most of the pools sit switched off.
  const std::vector<objetoCayendo*>& inPlay = engine.ActiveComponents<objetoCayendo>();
  // Forget what has gone (a pooled object that comes back is a new one).
  std::erase_if(seen_, [](const Seen& s) { return !s.object || !s.object->activeInScene(); });

  std::vector<Faller>& out = fallers_;
  out.clear();
  for (objetoCayendo* f : inPlay) {
    fw::GameObject& o = f->gameObject();
    auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.object.get() == &o; });
    if (it == seen_.end()) {
      const float e = aimError();
      seen_.push_back({fw::Handle<fw::GameObject>(&o), now, e > 0.0f ? (random_.Value() * 2.0f - 1.0f) * e : 0.0f});
      it = seen_.end() - 1;
    }
    if (now - it->firstSeen < reactionDelay()) continue;  // not noticed yet
    const fw::Vec3 p = o.position();
    float vy = 0.0f, a = 0.0f;
    if (const fw::Body* body = o.GetComponent<fw::Body>()) {
      vy = body->velocity().y;
      a = g * body->gravityScale();
    }
    const float t = TimeToLine(p.y, vy, a, lineY);
    if (t == kInf) continue;
    out.push_back({&o, fw::ComponentAs<caca>(f) != nullptr, p.x, t, it->aim});
  }
  std::sort(out.begin(), out.end(), [](const Faller& l, const Faller& r) { return l.landsIn < r.landsIn; });
  return out;
}

float Autopilot::BucketTarget(const movimientoPlayer& player, float x, float current, const std::vector<Faller>& others,
                              float before) const {
  // Where the character must stand for each bucket to be under x. The
  // facing picks the bucket by the half of the field the character is in.
  struct Option {
    float at;
    bool ok;
  };
  // At most three buckets: a fixed array keeps the frame off the heap.
  std::array<Option, 3> options{};
  std::size_t optionCount = 0;
  auto offsetOf = [&](const fw::Handle<fw::GameObject>& bucket, float fallback) {
    return bucket ? bucket->localPosition().x : fallback;
  };
  const float right = offsetOf(player.Esp_A, 0.085f);
  const float left = offsetOf(player.Esp_B, -0.085f);
  if (player.Esp_C && player.Esp_C->activeInScene()) options[optionCount++] = Option{x - offsetOf(player.Esp_C, 0.0f), true};
  // Near the middle it stands a little off x = 0, so a wobble of the
  // steering cannot swap the buckets under a falling dropping.
  const float r = x - right;
  options[optionCount++] = Option{std::max(r, kMiddleMargin), r >= kMiddleMargin || right + kMiddleMargin - x <= kBucketReach};
  const float l = x - left;
  options[optionCount++] = Option{std::min(l, -kMiddleMargin), l <= -kMiddleMargin || x - (left - kMiddleMargin) <= kBucketReach};

  // Standing under a bucket must not put the body under another dropping
  // that lands first.
  auto safe = [&](float at) {
    for (const Faller& o : others)
      if (o.dropping && o.landsIn < before && std::fabs(o.x - at) < kBodyReach) return false;
    return true;
  };
  float best = current;
  float bestCost = kInf;
  for (std::size_t i = 0; i < optionCount; ++i) {
    const Option& o = options[i];
    float cost = std::fabs(o.at - current);
    if (!o.ok) cost += 1.0f;
    if (!safe(o.at)) cost += 2.0f;
    if (cost < bestCost) {
      bestCost = cost;
      best = o.at;
    }
  }
  return best;
}

void Autopilot::Steer(fw::Engine& engine, fw::InputState& input, float x, float y) {
  if (hand_ == Hand::Stick)
    input.SetStick(fw::StickSource::Autopilot, {x, y});
  else
    DragTheJoystick(engine, input, x, y);
}

void Autopilot::DragTheJoystick(fw::Engine& engine, fw::InputState& input, float x, float y) {
  const fw::Joystick* stick = nullptr;
  for (const fw::Joystick* j : engine.ActiveComponents<fw::Joystick>()) stick = j;
  const float len = std::sqrt(x * x + y * y);
  if (!stick || len == 0.0f) {
    if (fingerDown_) {
      const fw::Pointer* p = input.pointer(kFinger);
      input.PointerUp(kFinger, p ? p->x : 0.0f, p ? p->y : 0.0f);
    }
    fingerDown_ = false;
    return;
  }
  // The deflection that reads as these axes past the joystick's dead zone.
  const float out = std::min(len, 1.0f);
  const float reach = (stick->deadZone() + out * (1.0f - stick->deadZone())) / len * stick->handleRange();
  const fw::Vec3 centre = stick->gameObject().position();
  const fw::Point2 at =
      input.viewport().CanvasToWindow({centre.x + x * reach, centre.y - y * reach});
  const float px = std::round(at.x), py = std::round(at.y);
  if (!fingerDown_) input.PointerDown(kFinger, px, py);
  else input.PointerMove(kFinger, px, py);
  fingerDown_ = true;
}

void Autopilot::Update(fw::Engine& engine, fw::InputState& input) {
  auto steer = [&](fw::Axis2 a) { Steer(engine, input, a.x, a.y); };
  if (!player_) {
    for (movimientoPlayer* m : engine.ActiveComponents<movimientoPlayer>()) player_ = fw::Handle<movimientoPlayer>(m);
  }
  movimientoPlayer* player = player_.get();
  if (!player || !player->gameObject().activeInScene() || engine.clock().timeScale() == 0.0f) {
    steer({});
    if (player && !player->gameObject().activeInScene()) player_ = fw::Handle<movimientoPlayer>();
    return;
  }

  const fw::Vec3 me = player->gameObject().position();
  const float speed = std::max(player->velocidad, 0.1f);
  const std::vector<Faller>& fallers = Look(engine, me.y + 0.03f);

  // The first dropping it can still reach; one it cannot reach is given up
  // (and kept off the body) for the next.
  const Faller* target = nullptr;
  float targetAt = me.x;
  for (const Faller& f : fallers) {
    if (!f.dropping) continue;
    const float at = BucketTarget(*player, f.x + f.aim, me.x, fallers, f.landsIn);
    if (std::fabs(at - me.x) / speed <= f.landsIn + 0.05f) {
      target = &f;
      targetAt = at;
      break;
    }
  }
  // A pick-up that lands before the target, if both can be had.
  for (const Faller& f : fallers) {
    if (f.dropping) continue;
    const float go = f.x + f.aim * 0.5f;
    const float reachIn = std::max(std::fabs(go - me.x) - kPickupReach, 0.0f) / speed;
    if (reachIn > f.landsIn) continue;
    if (target && (f.landsIn > target->landsIn || f.landsIn + std::fabs(targetAt - go) / speed > target->landsIn))
      continue;
    target = &f;
    targetAt = go;
    break;
  }
  if (!target) {
    // Nothing to catch: wait under the enemy, where the next dropping starts.
    const culoMov* enemy = culoMov::Instance();
    const float under = enemy ? enemy->gameObject().position().x : 0.0f;
    targetAt = BucketTarget(*player, under, me.x, fallers, kInf);
  }
  targetX_ = std::clamp(targetAt, -0.94f, 0.94f);

  // Proportional steering: full deflection far away, easing in so a frame's
  // step does not overshoot.
  const float gain = 1.0f / (speed * 0.06f);
  steer({Clamp1((targetX_ - me.x) * gain), Clamp1((kRestY - me.y) * gain)});
}
