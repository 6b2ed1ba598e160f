// The main camera: orthographic over the 16:9 play field (by default x -1..1,
// y -0.5625..0.5625, y up; a scene may show more of the world around a
// centre with `halfWidth` and `center`), letterboxed in a window of any size.
// The input system keeps its window size current; until then it assumes
// 1280x720. Drawing and pointer picks both take the main camera's view.
#pragma once

#include "framework/graphics/viewport.h"
#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/vec3.h"

namespace fw {

class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override {
    f.Field("halfWidth", halfWidth_);
    f.Field("center", center_);
  }

  /// The first live camera of the scene, or nullptr when the scene has none.
  static Camera* Main() { return main_.get(); }

  /// A window pixel (x, y; z ignored) as a world position with z 0. A pixel
  /// on a black bar maps past the field's edge, which is what a drag wants.
  Vec3 ScreenToWorld(Vec3 screen) const;
  /// A world position as window pixels (z 0).
  Vec3 WorldToScreen(Vec3 world) const;

  void SetWindowSize(int width, int height) { viewport_.SetWindowSize(width, height); }
  const Viewport& viewport() const;
  /// The part of the world this camera shows.
  WorldView worldView() const { return {center_.x, center_.y, halfWidth_}; }
  /// The main camera's view, or the default one when the scene has no camera.
  static WorldView MainView() { return main_ ? main_->worldView() : WorldView{}; }

  void OnActivated() override;
  void OnDeactivated() override;
  void OnDetaching() override;

 private:
  static inline Handle<Camera> main_;
  mutable Viewport viewport_;
  float halfWidth_ = Viewport::kFieldHalfWidth;
  Vec3 center_;
};

}  // namespace fw
