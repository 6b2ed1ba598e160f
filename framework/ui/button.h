// A button: a screen-space rectangle with an enabled state and an action list
// set in the scene. A press and release over it (pointer, touch, the input
// script) calls Click(); a disabled button ignores it and is drawn greyed.
#pragma once

#include <string>
#include <utility>

#include "framework/runtime/action.h"
#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class Button : public Component {
 public:
  static constexpr std::string_view kTypeName = "Button";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override {
    f.Field("actions", actions_);
    f.Field("interactable", interactable_);
    f.Field("size", size_);
    f.Field("image", image_);
    f.Field("layer", layer_);
  }

  /// Runs the action list when enabled; returns whether it ran.
  bool Click() {
    if (!interactable_) return false;
    InvokeAll(actions_);
    return true;
  }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  /// Width and height in canvas pixels, centred on the object's position.
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  const std::string& image() const { return image_; }
  int layer() const { return layer_; }
  const ActionList& actions() const { return actions_; }
  /// Replaces the action list: for buttons made at run time (a table's rows).
  void SetActions(ActionList actions) { actions_ = std::move(actions); }
  /// Drawn pressed while a pointer holds it.
  bool pressed() const { return pressed_; }
  void SetPressed(bool on) { pressed_ = on; }

 private:
  ActionList actions_;
  bool interactable_ = true;
  Vec3 size_{240.0f, 72.0f, 0.0f};
  std::string image_ = "button.svg";
  int layer_ = 90;
  bool pressed_ = false;
};

}  // namespace fw
