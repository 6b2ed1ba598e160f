// A sprite on a scene object: an SVG image drawn at the object's position,
// a size in world units (or canvas pixels for screen-space objects), a layer,
// a horizontal mirror and a tint.
#pragma once

#include <string>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class Sprite : public Component {
 public:
  static constexpr std::string_view kTypeName = "Sprite";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override {
    f.Field("image", image_);
    f.Field("size", size_);
    f.Field("layer", layer_);
    f.Field("flipX", flipX_);
    f.Field("tint", tint_);
    f.Field("screenSpace", screenSpace_);
  }

  const std::string& image() const { return image_; }
  void SetImage(std::string image) { image_ = std::move(image); }
  /// Mirrored horizontally about its centre.
  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  void SetSize(float width, float height) { size_ = Vec3(width, height, 0.0f); }
  int layer() const { return layer_; }
  /// "#rrggbb" or "#rrggbbaa"; empty means untinted.
  const std::string& tint() const { return tint_; }
  void SetTint(std::string tint) { tint_ = std::move(tint); }
  bool screenSpace() const { return screenSpace_; }

 private:
  std::string image_;
  Vec3 size_{0.1f, 0.1f, 0.0f};
  int layer_ = 0;
  bool flipX_ = false;
  std::string tint_;
  bool screenSpace_ = false;
};

}  // namespace fw
