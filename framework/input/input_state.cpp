/*
 * Holds what is down now and what changed during this frame, for pointers, keys, committed text
 * and sticks. Input calls update the held state and set pressed or released marks only on a real
 * change. EndFrame wipes those marks and the text, so it must run after everything that reads
 * them, while held keys, pointers still down and stick axes carry over. A tap that starts and ends
 * within one frame shows both edges.
 */
#include "framework/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {
float Clamp1(float v) {
  return std::clamp(v, -1.0f, 1.0f);
}
}  // namespace

// Finds the pointer or adds it, so a move or an up for an unknown id is accepted too.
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
  Pointer& p = Slot(id);
  p.x = x;
  p.y = y;
  // A second down without an up only moves the pointer.
  if (!p.down) p.pressed = true;
  p.down = true;
}

void InputState::PointerMove(int id, float x, float y) {
  Pointer& p = Slot(id);
  p.x = x;
  p.y = y;
}

void InputState::PointerUp(int id, float x, float y) {
  Pointer& p = Slot(id);
  p.x = x;
  p.y = y;
  if (p.down) p.released = true;
  p.down = false;
}

void InputState::KeyDown(std::string_view name) {
  // Key repeat sends more downs while held: only the first is an edge.
  if (held_.insert(std::string(name)).second) pressed_.insert(std::string(name));
}

void InputState::KeyUp(std::string_view name) {
  auto it = held_.find(name);
  // An up for a key that is not held leaves no release edge.
  if (it == held_.end()) return;
  held_.erase(it);
  released_.insert(std::string(name));
}

void InputState::TextCommit(std::string utf8) {
  if (!utf8.empty()) commits_.push_back(std::move(utf8));
}

void InputState::SetStick(StickSource source, Axis2 axes) {
  sticks_[static_cast<int>(source)] = {Clamp1(axes.x), Clamp1(axes.y)};
}

void InputState::ReleaseAll() {
  // Names must be copied to released_ before held_ is emptied, or the release edges would be lost.
  for (auto& name : held_) released_.insert(name);
  held_.clear();
  for (auto& p : pointers_)
    if (p.down) {
      p.down = false;
      p.released = true;
    }
  // Only the gamepad is centred; the autopilot's axes keep their value.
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
    // Right and Up together give (1, 1) with length 1.41, scaled to about (0.71, 0.71).
    x /= len;
    y /= len;
  }
  // Added after the scaling and limited per axis only, so the autopilot can push a diagonal up to
  // (1, 1).
  const Axis2& bot = sticks_[static_cast<int>(StickSource::Autopilot)];
  return {Clamp1(x + bot.x), Clamp1(y + bot.y)};
}

void InputState::EndFrame() {
  // A lifted pointer stays listed until here so that its release can be seen. One that only moved
  // and was never down goes as well.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
  for (auto& p : pointers_) p.pressed = p.released = false;
  pressed_.clear();
  released_.clear();
  commits_.clear();
}

}  // namespace fw
