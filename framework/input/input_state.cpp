#include "framework/input/input_state.h"

#include <algorithm>
#include <cmath>

#include "framework/input/input_event.h"

namespace fw {
namespace {
float Clamp1(float v) {
  return std::clamp(v, -1.0f, 1.0f);
}

void Tell(InputTap* tap, InputEvent::Kind kind, int id = 0, float x = 0.0f, float y = 0.0f,
          std::string_view text = {}) {
  if (tap) tap->OnInput(InputEvent{kind, id, x, y, std::string(text)});
}
}  // namespace


Pointer& InputState::Slot(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  Pointer& p = pointers_.emplace_back();
  p.id = id;
  return p;
}

const Pointer* InputState::pointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void InputState::PointerDown(int id, float x, float y) {
  Tell(tap_, InputEvent::Kind::PointerDown, id, x, y);
  Pointer& p = Slot(id);
  p.x = x;
  p.y = y;
  if (!p.down) p.pressed = true;
  p.down = true;
}

void InputState::PointerMove(int id, float x, float y) {
  if (const Pointer* p = pointer(id); p && p->x == x && p->y == y) return;  // nothing moved
  Tell(tap_, InputEvent::Kind::PointerMove, id, x, y);
  Pointer& p = Slot(id);
  p.x = x;
  p.y = y;
}

void InputState::PointerUp(int id, float x, float y) {
  Tell(tap_, InputEvent::Kind::PointerUp, id, x, y);
  Pointer& p = Slot(id);
  p.x = x;
  p.y = y;
  if (p.down) p.released = true;
  p.down = false;
}

void InputState::KeyDown(std::string_view name) {
  Tell(tap_, InputEvent::Kind::KeyDown, 0, 0.0f, 0.0f, name);
  // Key repeat sends more downs while held: only the first is an edge.
  if (held_.insert(std::string(name)).second) pressed_.insert(std::string(name));
}

void InputState::KeyUp(std::string_view name) {
  auto it = held_.find(name);
  if (it == held_.end()) return;
  Tell(tap_, InputEvent::Kind::KeyUp, 0, 0.0f, 0.0f, name);
  held_.erase(it);
  released_.insert(std::string(name));
}

void InputState::TextCommit(std::string utf8) {
  if (utf8.empty()) return;
  Tell(tap_, InputEvent::Kind::Text, 0, 0.0f, 0.0f, utf8);
  commits_.push_back(std::move(utf8));
}

void InputState::SetComposition(std::string utf8) {
  if (utf8 == composition_) return;
  Tell(tap_, InputEvent::Kind::Composition, 0, 0.0f, 0.0f, utf8);
  composition_ = std::move(utf8);
}

void InputState::SetWindowSize(int width, int height) {
  if (width != viewport_.windowWidth() || height != viewport_.windowHeight())
    Tell(tap_, InputEvent::Kind::WindowSize, 0, static_cast<float>(width), static_cast<float>(height));
  viewport_.SetWindowSize(width, height);
}

void InputState::SetStick(StickSource source, Axis2 axes) {
  const Axis2 clamped{Clamp1(axes.x), Clamp1(axes.y)};
  Axis2& stick = sticks_[static_cast<int>(source)];
  if (stick == clamped) return;  // the autopilot and the gamepad set it every frame
  Tell(tap_, InputEvent::Kind::Stick, static_cast<int>(source), clamped.x, clamped.y);
  stick = clamped;
}

void InputState::ReleaseAll() {
  Tell(tap_, InputEvent::Kind::ReleaseAll);
  for (auto& name : held_) released_.insert(name);
  held_.clear();
  for (auto& p : pointers_)
    if (p.down) {
      p.down = false;
      p.released = true;
    }
  sticks_[static_cast<int>(StickSource::Gamepad)] = {};
}

bool InputState::KeyHeld(std::string_view name) const {
  return held_.find(name) != held_.end();
}
bool InputState::KeyPressed(std::string_view name) const {
  return pressed_.find(name) != pressed_.end();
}
bool InputState::KeyReleased(std::string_view name) const {
  return released_.find(name) != released_.end();
}

Axis2 InputState::movementAxes() const {
  auto key = [this](std::string_view a, std::string_view b) { return KeyHeld(a) || KeyHeld(b) ? 1.0f : 0.0f; };
  float x = key("Right", "D") - key("Left", "A");
  float y = key("Up", "W") - key("Down", "S");
  const Axis2& pad = sticks_[static_cast<int>(StickSource::Gamepad)];
  x += pad.x;
  y += pad.y;
  // A person's keys and stick reach at most full deflection in any
  // direction, as the on-screen stick does: a diagonal is not faster.
  if (const float len = std::sqrt(x * x + y * y); len > 1.0f) {
    x /= len;
    y /= len;
  }
  const Axis2& bot = sticks_[static_cast<int>(StickSource::Autopilot)];
  return {Clamp1(x + bot.x), Clamp1(y + bot.y)};
}

void InputState::EndFrame() {
  std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
  for (auto& p : pointers_) p.pressed = p.released = false;
  pressed_.clear();
  released_.clear();
  commits_.clear();
}

}  // namespace fw
