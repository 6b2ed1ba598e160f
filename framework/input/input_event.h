// One piece of input as it reached the game, in a form that can be stored and
// applied again: what a replay records and plays back. Applying the events a
// frame received, in their order and at the same place in the frame, leaves
// the input state and the scene exactly as the live input did.
#pragma once

#include <cstdint>
#include <string>

#include "framework/input/input_state.h"

namespace fw {

class Engine;
class InputSystem;

struct InputEvent {
  enum class Kind : std::uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Text,         // committed text
    Composition,  // the input method's text being composed
    Stick,        // an analog stick's axes (already clamped)
    ReleaseAll,   // focus lost: everything held goes up
    WindowSize,   // x, y hold the width and height in pixels
    Click,        // a button pressed by object path (scripts, tools)
    Focus,        // a text field focused by object path
  };
  static constexpr int kKindCount = 12;

  Kind kind = Kind::PointerMove;
  int id = 0;           // pointer id; the stick's source
  float x = 0.0f;       // window pixels; stick axes; window size
  float y = 0.0f;
  std::string text;     // key name, text, object path

  bool operator==(const InputEvent&) const = default;
};

/// Sees every change made to an InputState and every click or focus made by
/// path, in the order they happen (the replay recorder).
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void OnInput(const InputEvent& event) = 0;
};

/// Makes the change `event` describes, through the same calls live input uses.
/// Clicks and focus go through `system`; a miss is written to the engine's log.
void ApplyInputEvent(const InputEvent& event, Engine& engine, InputSystem& system, InputState& state);

}  // namespace fw
