/*
 * Replays one stored input event by dispatching on its kind. Pointer, key, text, stick and window
 * size events go straight into InputState, while clicks and focus go through InputSystem, which is
 * given the engine and an object path. Which fields of the event matter depends on the kind.
 */
#include "framework/input/input_event.h"

#include "framework/input/input_system.h"
#include "framework/runtime/engine.h"

namespace fw {

void ApplyInputEvent(const InputEvent& e, Engine& engine, InputSystem& system, InputState& state) {
  std::string why;
  switch (e.kind) {
    case InputEvent::Kind::PointerDown: state.PointerDown(e.id, e.x, e.y); break;
    case InputEvent::Kind::PointerMove: state.PointerMove(e.id, e.x, e.y); break;
    case InputEvent::Kind::PointerUp: state.PointerUp(e.id, e.x, e.y); break;
    case InputEvent::Kind::KeyDown: state.KeyDown(e.text); break;
    case InputEvent::Kind::KeyUp: state.KeyUp(e.text); break;
    case InputEvent::Kind::Text: state.TextCommit(e.text); break;
    case InputEvent::Kind::Composition: state.SetComposition(e.text); break;
    case InputEvent::Kind::Stick:
      // Id 0 is the gamepad; any other id counts as the autopilot.
      state.SetStick(e.id == 0 ? StickSource::Gamepad : StickSource::Autopilot, {e.x, e.y});
      break;
    case InputEvent::Kind::ReleaseAll: state.ReleaseAll(); break;
    case InputEvent::Kind::WindowSize:
      state.SetWindowSize(static_cast<int>(e.x), static_cast<int>(e.y));
      break;
    case InputEvent::Kind::Click:
      // A miss is logged and not fatal, so the events after it can still be applied.
      if (!system.ClickButton(engine, e.text, why)) engine.log().Write("replay: " + why);
      break;
    case InputEvent::Kind::Focus:
      if (!system.FocusField(engine, e.text, why)) engine.log().Write("replay: " + why);
      break;
  }
}

}  // namespace fw
