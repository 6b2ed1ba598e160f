// A tiny scene for the input tests: a camera, a joystick, a button, a text
// field and a world object with a collider whose behaviour records the
// touches it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/input/input_state.h"
#include "framework/input/input_system.h"
#include "framework/input/register_input_components.h"
#include "framework/physics/register_physics_components.h"
#include "framework/runtime/field_visitor.h"
#include "framework/ui/register_ui_components.h"
#include "tests/support/engine_world.h"

namespace input_testing {

/// Counts the actions a button or a field calls, and the touches its object gets.
class Grabber : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Grabber";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override {
    f.Action("Hit", [this] { ++hits; });
  }
  void OnTouchPress(const fw::PointerEvent& e) override { presses.push_back(e); }
  void OnTouchDrag(const fw::PointerEvent& e) override { drags.push_back(e); }
  int hits = 0;
  std::vector<fw::PointerEvent> presses;
  std::vector<fw::PointerEvent> drags;
};

// Canvas pixels for screen-space objects; world units for "Thing".
inline const char* kScene = R"({"scene": "T", "objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "Thing", "position": [0.5, 0.0], "components": [{"type": "Body", "bodyType": "kinematic"}, {"type": "CircleCollider", "radius": 0.1}, {"type": "Grabber"}],
   "children": [{"name": "Hand", "position": [0.1, 0.0], "components": [{"type": "CircleCollider", "radius": 0.05}]}]},
  {"name": "Loose", "position": [-0.5, 0.3], "components": [{"type": "CircleCollider", "radius": 0.05}, {"type": "Grabber"}]},
  {"name": "Joystick", "position": [150, 580], "components": [{"type": "Joystick", "baseRadius": 100, "handleRange": 50, "deadZone": 0.1,
   "handle": "Joystick/Handle"}], "children": [{"name": "Handle"}]},
  {"name": "Counter", "components": [{"type": "Grabber"}]},
  {"name": "Canvas", "children": [
    {"name": "Pausa", "position": [1200, 60], "components": [{"type": "Button", "size": [80, 80],
      "actions": [{"target": "Counter", "call": "Grabber.Hit"}]}]},
    {"name": "Boton", "position": [640, 360], "components": [{"type": "Button", "size": [200, 80], "layer": 90,
      "actions": [{"target": "Counter", "call": "Grabber.Hit"}]}]},
    {"name": "Encima", "active": false, "position": [640, 360], "components": [{"type": "Button", "size": [100, 40], "layer": 95}]},
    {"name": "Campo", "position": [640, 500], "components": [{"type": "InputField", "size": [400, 60],
      "submit": [{"target": "Counter", "call": "Grabber.Hit"}]}]}
  ]}
]})";

// The input state and system the engine's frames reach, built before it and kept after it.
struct InputServices {
  fw::InputState state;
  fw::InputSystem system{state};
};

class InputWorld : public InputServices, public test_support::EngineWorld {
 public:
  InputWorld() {
    fw::RegisterUiComponents(registry);
    fw::RegisterPhysicsComponents(registry);
    fw::RegisterInputComponents(registry);
    registry.Register<Grabber>();
    engine.SetInput(&state);
    engine.AddSystem(&system);
    LoadSceneOrFail(kScene, "input.json");
    engine.Frame(0.02);
  }
  int hits() { return Get<Grabber>("Counter").hits; }
};

}  // namespace input_testing
