// The on-screen joystick: a base drawn in screen space (canvas pixels of the
// 1280x720 reference canvas, centred on its object's position) and a handle
// that follows the finger within `handleRange`. A press on the base and a
// drag give both axes in [-1, 1]; release returns them to 0. While no finger
// holds it, the axes follow the keyboard, the gamepad and the autopilot
// (InputState::movementAxes), fed by the input system every frame. The
// object named by `handle` (a sprite child, say) is kept at the handle's
// offset from the base, so the scene draws it with plain sprites.
#pragma once

#include <string>

#include "framework/graphics/viewport.h"
#include "framework/input/input_state.h"
#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

namespace fw {

class Joystick : public Component {
 public:
  static constexpr std::string_view kTypeName = "Joystick";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override;

  /// Axis values in [-1, 1]; x right, y up.
  float Horizontal() const { return Current().x; }
  float Vertical() const { return Current().y; }
  /// Where the handle is drawn, in canvas pixels from the base's centre (y down).
  Point2 HandleOffset() const;

  /// True when a canvas point lies on the base.
  bool ContainsCanvasPoint(Point2 canvas) const;
  /// A finger took the base (Begin) and moves (Drag), in canvas pixels.
  void Begin(int pointerId, Point2 canvas);
  void Drag(Point2 canvas);
  void End();
  bool held() const { return pointerId_ >= 0; }
  int pointerId() const { return pointerId_; }
  /// The keyboard, gamepad and autopilot axes, used while no finger holds the base.
  void SetFollowAxes(Axis2 axes);

  float baseRadius() const { return baseRadius_; }
  float handleRange() const { return handleRange_; }
  float deadZone() const { return deadZone_; }
  const std::string& baseImage() const { return baseImage_; }
  const std::string& handleImage() const { return handleImage_; }
  int layer() const { return layer_; }

  void OnDeactivated() override { End(); }

 private:
  Axis2 Current() const;
  Point2 Centre() const;
  void PlaceHandle();

  float baseRadius_ = 110.0f;  // canvas pixels; the area that takes a press
  float handleRange_ = 70.0f;  // canvas pixels of handle travel at full deflection
  float deadZone_ = 0.12f;     // fraction of full deflection read as 0
  std::string baseImage_ = "joystick_base.svg";
  std::string handleImage_ = "joystick_handle.svg";
  int layer_ = 80;
  Handle<GameObject> handle_;  // drawn at HandleOffset() from the base
  int pointerId_ = -1;         // the finger that holds it, -1 when none
  Axis2 touch_;                // deflection from the finger, before the dead zone
  Axis2 follow_;
};

}  // namespace fw
