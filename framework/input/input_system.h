// Routes the frame's input to the scene. Each pointer keeps the owner it
// pressed on until it is released: a Button (clicked on a release over it),
// an InputField (focused), the Joystick (driven), or a world collider, whose
// object then gets a touch press and a touch drag on every frame while held.
// Screen-space controls take a press before the world, topmost layer first.
// Text goes to the focused field; Escape or P clicks the pause button.
//
// Wiring: engine.SetInput(&state); engine.AddSystem(&system); add sources
// (SdlInputSource, InputScript) with AddSource. PollEvents polls them and
// feeds the joysticks and cameras; DispatchTouches routes; Present ends the
// input frame.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/input/input_event.h"
#include "framework/input/input_state.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/engine_system.h"
#include "framework/runtime/handle.h"

namespace fw {

class Button;
class Camera;
class GameObject;
class InputField;
class InputSource;
class Joystick;

class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(InputState& state) : state_(state) {}

  void AddSource(InputSource* source) { sources_.push_back(source); }
  /// Buttons that Escape and P click, the first one that is active and
  /// interactable: the pause button, then whatever resumes.
  void SetPauseButtons(std::vector<std::string> paths) { pauseButtons_ = std::move(paths); }

  /// A layer drawn over the whole scene (the ad video) that takes input before
  /// it: clicks by path, presses in canvas pixels; each says whether it took
  /// them. It is asked even while the engine is suspended, as it is what
  /// suspends it.
  void SetOverlay(std::function<bool(std::string_view path)> click,
                  std::function<bool(float canvasX, float canvasY)> press) {
    overlayClick_ = std::move(click);
    overlayPress_ = std::move(press);
  }

  /// Called each time a scene button takes a click (the app plays its tick).
  void SetClickSound(std::function<void()> sound) { clickSound_ = std::move(sound); }

  void PollEvents(Engine& engine) override;
  void DispatchTouches(Engine& engine) override;
  void Present(Engine& engine) override;
  void OnSceneLoaded(Engine& engine) override;

  /// A press and release on the button at `path`, as a finger would make
  /// (a hidden or disabled button does nothing). False with `error` set when
  /// no object with a Button is there.
  bool ClickButton(Engine& engine, std::string_view path, std::string& error);
  /// Focuses the field at `path` as a press on it would. False with `error`
  /// set when no active object with an InputField is there.
  bool FocusField(Engine& engine, std::string_view path, std::string& error);
  InputField* focusedField() const { return focused_.get(); }

  InputState& state() { return state_; }

 private:
  enum class OwnerKind { None, Button, Field, Joystick, World };
  struct Owner {
    int pointerId = 0;
    OwnerKind kind = OwnerKind::None;
    Handle<Button> button;
    Handle<Joystick> joystick;
    Handle<GameObject> object;
  };

  void Press(Engine& engine, const Pointer& p);
  void Hold(Engine& engine, const Pointer& p, Owner& owner);
  void Release(Engine& engine, const Pointer& p, Owner& owner);
  void Focus(InputField* field);
  /// Clicks and focus by path reach the game past the input state: the tap hears of them here.
  void TellTap(InputEvent::Kind kind, std::string_view path);
  /// Clicks `button`, with its sound when it took the click.
  void Click(Button& button);
  void RouteKeysAndText(Engine& engine);
  Owner* OwnerOf(int pointerId);
  PointerEvent EventOf(const Pointer& p) const;

  InputState& state_;
  std::vector<InputSource*> sources_;
  std::vector<Owner> owners_;
  Handle<InputField> focused_;
  std::vector<std::string> pauseButtons_{"Canvas/Pausa"};
  std::function<bool(std::string_view)> overlayClick_;
  std::function<bool(float, float)> overlayPress_;
  std::function<void()> clickSound_;
  std::set<int> overlayPointers_;  // pressed this frame onto the overlay: the scene never sees them
};

}  // namespace fw
