// The main camera: orthographic over the 16:9 play field (x -1..1,
// y -0.5625..0.5625, y up), letterboxed in a window of any size. The input
// system keeps its window size current; until then it assumes 1280x720.
#pragma once

#include "framework/graphics/viewport.h"
#include "framework/runtime/component.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/vec3.h"

namespace fw {

class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  std::string_view typeName() const override { return kTypeName; }

  /// The first live camera of the scene, or nullptr when the scene has none.
  static Camera* Main() { return main_.get(); }

  /// A window pixel (x, y; z ignored) as a world position with z 0. A pixel
  /// on a black bar maps past the field's edge, which is what a drag wants.
  Vec3 ScreenToWorld(Vec3 screen) const;
  /// A world position as window pixels (z 0).
  Vec3 WorldToScreen(Vec3 world) const;

  void SetWindowSize(int width, int height) { viewport_.SetWindowSize(width, height); }
  const Viewport& viewport() const { return viewport_; }

  void OnActivated() override;
  void OnDeactivated() override;
  void OnDetaching() override;

 private:
  static inline Handle<Camera> main_;
  Viewport viewport_;
};

}  // namespace fw
