/*
 * Tracks which camera is the main one and converts between window pixels and world positions
 * through its viewport. A camera takes the role on activation only if it is free, and gives it up
 * when deactivated or detached.
 */
#include "framework/input/camera.h"

#include "framework/runtime/game_object.h"

namespace fw {

const Viewport& Camera::viewport() const {
  // The fields are scene data, set after construction: the view follows them.
  viewport_.SetWorldView(worldView());
  return viewport_;
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  const Point2 w = viewport().WindowToWorld({screen.x, screen.y});
  return {w.x, w.y, 0.0f};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
  const Point2 s = viewport().WorldToWindow({world.x, world.y});
  return {s.x, s.y, 0.0f};
}

void Camera::OnActivated() {
  if (!main_) main_ = Handle<Camera>(this);
}

void Camera::OnDeactivated() {
  // Another camera going away must not clear the main one.
  if (main_.get() == this) main_ = Handle<Camera>();
}

void Camera::OnDetaching() {
  if (main_.get() == this) main_ = Handle<Camera>();
}

}  // namespace fw
