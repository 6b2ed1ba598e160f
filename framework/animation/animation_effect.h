// What an animator's current state does to its object's look, for the
// presenter. It never moves the object: the offset is added when drawing.
#pragma once

#include <string_view>

#include "framework/runtime/color.h"

namespace fw {

struct AnimationEffect {
  /// Replaces the sprite's image when not empty; points into the controller's table.
  std::string_view image;
  /// Multiplies the sprite's (or label's) own colour; its alpha fades.
  Color tint = Color::White();
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  /// World units, y up; screen-space objects get it converted to canvas pixels.
  float offsetX = 0.0f;
  float offsetY = 0.0f;

  bool operator==(const AnimationEffect&) const = default;
};

}  // namespace fw
