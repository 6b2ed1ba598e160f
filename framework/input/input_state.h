// What the player is doing with pointers, keys, text and the gamepad this
// frame. The platform source, the input script and the autopilot all inject
// through the same calls, so the game cannot tell them apart. Edge flags
// (pressed/released this frame, text commits) last until EndFrame().
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/viewport.h"

namespace fw {

/// Two axis values, each in [-1, 1]; y up.
struct Axis2 {
  float x = 0.0f;
  float y = 0.0f;
  constexpr bool operator==(const Axis2&) const = default;
};

/// A mouse or a finger. Positions are window pixels, origin top left, y down.
struct Pointer {
  int id = 0;
  float x = 0.0f;
  float y = 0.0f;
  bool down = false;      // held now
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

/// Analog sticks that add into the movement axes.
enum class StickSource { Gamepad, Autopilot };

class InputState {
 public:
  /// The mouse uses this id; fingers get their own ids from the platform.
  static constexpr int kMousePointer = 0;

  // --- Injection (platform, input script, autopilot).
  void PointerDown(int id, float x, float y);
  /// Moves a pointer; a move of a pointer that is not down only updates its position.
  void PointerMove(int id, float x, float y);
  void PointerUp(int id, float x, float y);
  /// Key names: "Left", "Right", "Up", "Down", "A", "D", "W", "S", "Escape", "P",
  /// "Return", "Backspace", "F11", "M", "N" (others are kept as given).
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  /// Committed UTF-8 text (typed or from an input method).
  void TextCommit(std::string utf8);
  /// The input method's text being composed; empty when nothing is.
  void SetComposition(std::string utf8) { composition_ = std::move(utf8); }
  /// Values beyond [-1, 1] are clamped; the dead zone is the source's business.
  void SetStick(StickSource source, Axis2 axes);
  /// Drops everything held (focus lost: keys released while away never arrive).
  void ReleaseAll();
  void SetWindowSize(int width, int height) { viewport_.SetWindowSize(width, height); }
  void SetWorldView(WorldView view) { viewport_.SetWorldView(view); }

  // --- Reading.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* pointer(int id) const;
  bool KeyHeld(std::string_view name) const;
  bool KeyPressed(std::string_view name) const;
  bool KeyReleased(std::string_view name) const;
  const std::vector<std::string>& textCommits() const { return commits_; }
  const std::string& composition() const { return composition_; }
  Axis2 stick(StickSource source) const { return sticks_[static_cast<int>(source)]; }
  /// Arrows, WASD and the gamepad's left stick, summed and held to the unit
  /// circle; the autopilot's stick added to that, each axis clamped to [-1, 1].
  Axis2 movementAxes() const;
  /// The window size and where the field sits in it.
  const Viewport& viewport() const { return viewport_; }

  /// End of frame: clears the edge flags and forgets pointers that were released.
  void EndFrame();

 private:
  Pointer& Slot(int id);

  std::vector<Pointer> pointers_;
  std::set<std::string, std::less<>> held_;
  std::set<std::string, std::less<>> pressed_;
  std::set<std::string, std::less<>> released_;
  std::vector<std::string> commits_;
  std::string composition_;
  Axis2 sticks_[2];
  Viewport viewport_;
};

}  // namespace fw
