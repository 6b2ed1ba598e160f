#include "framework/input/joystick.h"

#include <cmath>

#include "framework/runtime/game_object.h"

namespace fw {
namespace {
/// The dead zone is radial; beyond it the value rises from 0 again so small
/// deflections still give fine control instead of a jump.
Axis2 ApplyDeadZone(Axis2 a, float deadZone) {
  const float len = std::sqrt(a.x * a.x + a.y * a.y);
  if (len <= deadZone || len <= 0.0f) return {};
  const float clamped = std::min(len, 1.0f);
  const float scaled = deadZone < 1.0f ? (clamped - deadZone) / (1.0f - deadZone) : 0.0f;
  return {a.x / len * scaled, a.y / len * scaled};
}
}  // namespace

void Joystick::Describe(FieldVisitor& f) {
  f.Field("baseRadius", baseRadius_);
  f.Field("handleRange", handleRange_);
  f.Field("deadZone", deadZone_);
  f.Field("baseImage", baseImage_);
  f.Field("handleImage", handleImage_);
  f.Field("layer", layer_);
  f.Field("handle", handle_);
}

void Joystick::SetFollowAxes(Axis2 axes) {
  follow_ = axes;
  PlaceHandle();
}

void Joystick::PlaceHandle() {
  // The handle is drawn where it is; move it only when it changes, so a
  // resting joystick costs nothing.
  GameObject* h = handle_.get();
  if (!h || h == &gameObject()) return;
  const Point2 off = HandleOffset();
  const Vec3 local{off.x, off.y, h->localPosition().z};
  if (!(h->localPosition() == local)) h->SetLocalPosition(local);
}

Point2 Joystick::Centre() const {
  const Vec3 p = gameObject().position();
  return {p.x, p.y};
}

bool Joystick::ContainsCanvasPoint(Point2 c) const {
  const Point2 o = Centre();
  const float dx = c.x - o.x, dy = c.y - o.y;
  return dx * dx + dy * dy <= baseRadius_ * baseRadius_;
}

void Joystick::Begin(int pointerId, Point2 canvas) {
  pointerId_ = pointerId;
  Drag(canvas);
}

void Joystick::Drag(Point2 canvas) {
  if (pointerId_ < 0) return;
  const Point2 o = Centre();
  const float range = handleRange_ > 0.0f ? handleRange_ : 1.0f;
  // Canvas y grows downwards; the axis grows upwards.
  Axis2 a{(canvas.x - o.x) / range, (o.y - canvas.y) / range};
  const float len = std::sqrt(a.x * a.x + a.y * a.y);
  if (len > 1.0f) a = {a.x / len, a.y / len};
  touch_ = a;
  PlaceHandle();
}

void Joystick::End() {
  pointerId_ = -1;
  touch_ = {};
  PlaceHandle();
}

Axis2 Joystick::Current() const {
  if (held()) return ApplyDeadZone(touch_, deadZone_);
  return follow_;
}

Point2 Joystick::HandleOffset() const {
  // The handle shows the finger's raw deflection (it follows the finger even
  // inside the dead zone), or the followed axes when no finger holds it.
  const Axis2 a = held() ? touch_ : follow_;
  return {a.x * handleRange_, -a.y * handleRange_};
}

}  // namespace fw
