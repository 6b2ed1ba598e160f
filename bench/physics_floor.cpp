// The floor the match's simulation is measured against: a bare Box2D world
// holding the bodies and sensors of the match scene, stepped at the game's
// 0.02 s rate for the same game time, with no game on top.
//
// What it holds, as the scene and its templates do (8 m per world unit,
// gravity 9.81 units/s^2):
// - 31 pooled dynamic bodies: 10 droppings (sensor circles r 0.03), 5 lives,
//   3 speed and 3 bucket power-ups (sensor circles r 0.035), 10 pop-ups with
//   no collider that rise at gravity scale -0.2. Pooled bodies are disabled
//   until dropped, as the pools keep them.
// - the character: a dynamic body with a circle r 0.06 and three bucket box
//   sensors 0.09 x 0.05 hung from it, steered with a velocity each step.
// What it does: the four drop timers of the enemy (interval + 1 s each: 5 s
// falling to 1 s for droppings over the ramp, 32.5, 42.5, 52.5 s for the
// others), falling gravity scale rising with the ramp's speed (0.05 -> 4.0)
// over five; a body touching a bucket or passing y = -0.55 goes back to its
// pool, a catch sends up a pop-up until y = 0.55. The character heads for the
// lowest falling object.
//
// Prints its CPU seconds as one JSON line.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr float kMetersPerUnit = 8.0f;
constexpr float kStep = 0.02f;  // seconds, the game's physics tick
constexpr float kMissLine = -0.55f;
constexpr float kPopUpTop = 0.55f;
constexpr float kPlayerY = -0.25f;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

b2Vec2 M(float x, float y) { return {x * kMetersPerUnit, y * kMetersPerUnit}; }

enum class Kind { Dropping, Life, Speed, Bucket, PopUp };

struct Pooled {
  b2Body* body;
  Kind kind;
  bool inUse = false;
};

// Marks what a bucket touched; the step's reports are read after it, as the game does.
struct Catches : b2ContactListener {
  void BeginContact(b2Contact* c) override {
    b2Fixture* a = c->GetFixtureA();
    b2Fixture* b = c->GetFixtureB();
    if (a->GetUserData().pointer == 1) caught.push_back(b->GetBody());
    if (b->GetUserData().pointer == 1) caught.push_back(a->GetBody());
    ++contacts;
  }
  std::vector<b2Body*> caught;
  long contacts = 0;
};

b2Body* PooledBody(b2World& world, float radius, float gravityScale) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.gravityScale = gravityScale;
  def.enabled = false;
  def.position = M(0.0f, 0.6f);
  b2Body* body = world.CreateBody(&def);
  if (radius > 0.0f) {
    b2CircleShape shape;
    shape.m_radius = radius * kMetersPerUnit;
    b2FixtureDef f;
    f.shape = &shape;
    f.isSensor = true;
    f.density = 1.0f;
    body->CreateFixture(&f);
  }
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  const double gameSeconds = argc > 1 ? std::atof(argv[1]) : 482.0;
  if (!(gameSeconds > 0.0 && gameSeconds < 1e6)) {
    std::fprintf(stderr, "usage: bench_physics_floor [game seconds, 0 < s < 1e6]\n");
    return 2;
  }
  const double start = CpuSeconds();
  b2World world(b2Vec2(0.0f, -9.81f * kMetersPerUnit));
  Catches listener;
  world.SetContactListener(&listener);

  std::vector<Pooled> pool;
  auto add = [&](Kind kind, int n, float radius, float gravityScale) {
    for (int i = 0; i < n; ++i) pool.push_back({PooledBody(world, radius, gravityScale), kind});
  };
  add(Kind::Dropping, 10, 0.03f, 0.01f);
  add(Kind::PopUp, 10, 0.0f, -0.2f);
  add(Kind::Life, 5, 0.035f, 0.01f);
  add(Kind::Speed, 3, 0.035f, 0.01f);
  add(Kind::Bucket, 3, 0.035f, 0.01f);

  b2BodyDef playerDef;
  playerDef.type = b2_dynamicBody;
  playerDef.gravityScale = 0.0f;
  playerDef.linearDamping = 6.0f;
  playerDef.fixedRotation = true;
  playerDef.position = M(0.0f, kPlayerY);
  b2Body* player = world.CreateBody(&playerDef);
  b2CircleShape bodyShape;
  bodyShape.m_radius = 0.06f * kMetersPerUnit;
  b2FixtureDef bodyFixture;
  bodyFixture.shape = &bodyShape;
  bodyFixture.density = 1.0f;
  player->CreateFixture(&bodyFixture);
  for (int i = 0; i < 3; ++i) {
    b2PolygonShape bucket;
    bucket.SetAsBox(0.045f * kMetersPerUnit, 0.025f * kMetersPerUnit, M(-0.1f + 0.1f * static_cast<float>(i), 0.05f),
                    0.0f);
    b2FixtureDef f;
    f.shape = &bucket;
    f.isSensor = true;
    f.userData.pointer = 1;  // a bucket
    player->CreateFixture(&f);
  }

  std::mt19937 rng(1);
  std::uniform_real_distribution<float> spot(-0.8f, 0.8f);
  auto take = [&](Kind kind) -> Pooled* {
    for (Pooled& p : pool)
      if (p.kind == kind && !p.inUse) return &p;
    return nullptr;  // an exhausted pool skips the drop, as the game's does
  };
  auto place = [&](Pooled* p, float x, float y, float gravityScale) {
    if (!p) return;
    p->inUse = true;
    p->body->SetEnabled(true);
    p->body->SetTransform(M(x, y), 0.0f);
    p->body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    p->body->SetGravityScale(gravityScale);
  };
  auto release = [](Pooled& p) {
    p.inUse = false;
    p.body->SetEnabled(false);
  };

  const int steps = static_cast<int>(gameSeconds / kStep);
  double nextDrop[4] = {6.0, 33.5, 43.5, 53.5};  // interval + the 0.5 s shows on both sides
  const double fixedIntervals[4] = {0.0, 32.5, 42.5, 52.5};
  const Kind kinds[4] = {Kind::Dropping, Kind::Life, Kind::Speed, Kind::Bucket};
  for (int s = 0; s < steps; ++s) {
    const double t = s * static_cast<double>(kStep);
    const float ramp = static_cast<float>(std::min(1.0, t / gameSeconds));
    const float speed = 0.05f + 3.95f * ramp;  // the enemy's speed
    const float fallScale = speed / 5.0f;
    for (int k = 0; k < 4; ++k) {
      if (t < nextDrop[k]) continue;
      place(take(kinds[k]), spot(rng), 0.45f, fallScale);
      const double interval = k == 0 ? 5.0 - 4.0 * ramp : fixedIntervals[k];
      nextDrop[k] = t + interval + 1.0;
    }
    // The character heads for the lowest falling object, at the game's top speed.
    float targetX = 0.0f, lowest = 1.0f;
    for (Pooled& p : pool) {
      if (!p.inUse || p.kind == Kind::PopUp) continue;
      const b2Vec2 at = p.body->GetPosition();
      p.body->SetGravityScale(fallScale);
      if (at.y / kMetersPerUnit < lowest) {
        lowest = at.y / kMetersPerUnit;
        targetX = at.x / kMetersPerUnit;
      }
    }
    const float dx = targetX - player->GetPosition().x / kMetersPerUnit;
    player->SetLinearVelocity(b2Vec2(std::clamp(dx * 10.0f, -1.5f, 1.5f) * kMetersPerUnit, 0.0f));

    world.Step(kStep, 8, 3);

    for (b2Body* caught : listener.caught) {
      for (Pooled& p : pool) {
        if (p.body != caught || !p.inUse || p.kind == Kind::PopUp) continue;
        const b2Vec2 at = p.body->GetPosition();
        release(p);
        if (p.kind == Kind::Dropping) place(take(Kind::PopUp), at.x / kMetersPerUnit, at.y / kMetersPerUnit, -0.2f);
      }
    }
    listener.caught.clear();
    for (Pooled& p : pool) {
      if (!p.inUse) continue;
      const float y = p.body->GetPosition().y / kMetersPerUnit;
      if ((p.kind == Kind::PopUp && y >= kPopUpTop) || (p.kind != Kind::PopUp && y <= kMissLine)) release(p);
    }
  }
  const double cpu = CpuSeconds() - start;
  std::printf("{\"cpu_seconds\": %.6f, \"game_seconds\": %.1f, \"steps\": %d, \"contacts\": %ld}\n", cpu, gameSeconds,
              steps, listener.contacts);
  return 0;
}
