/*
 * Fits a centred 16:9 field into the window and converts points between world, canvas and window.
 * The canvas is the hub: world to window and back are chained through it, so they depend on both
 * the field rectangle and the world view. SetWindowSize updates the first and SetWorldView the
 * second, independently of each other.
 */
#include "framework/graphics/viewport.h"

#include <algorithm>
#include <cmath>

namespace fw {

Viewport::Viewport(int windowWidth, int windowHeight) { SetWindowSize(windowWidth, windowHeight); }

void Viewport::SetWindowSize(int windowWidth, int windowHeight) {
  width_ = std::max(windowWidth, 1);
  height_ = std::max(windowHeight, 1);
  // Whole pixels keep the bars crisp; the width decides when the window is
  // taller than 16:9, the height when it is wider.
  float w = static_cast<float>(width_);
  // A 1000x400 window first gives h = 563, which is too tall, so h becomes 400 and w 711, with x
  // at floor(289 / 2) = 144.
  float h = std::round(w * 9.0f / 16.0f);
  if (h > static_cast<float>(height_)) {
    h = static_cast<float>(height_);
    w = std::round(h * 16.0f / 9.0f);
  }
  w = std::max(w, 1.0f);
  h = std::max(h, 1.0f);
  field_ = {std::floor((static_cast<float>(width_) - w) / 2.0f), std::floor((static_cast<float>(height_) - h) / 2.0f), w, h};
}

Point2 Viewport::CanvasToWindow(Point2 c) const {
  return {field_.x + c.x * field_.w / kCanvasWidth, field_.y + c.y * field_.h / kCanvasHeight};
}

Point2 Viewport::WindowToCanvas(Point2 p) const {
  return {(p.x - field_.x) * kCanvasWidth / field_.w, (p.y - field_.y) * kCanvasHeight / field_.h};
}

void Viewport::SetWorldView(WorldView view) {
  // The negated comparison also catches NaN, which a plain <= 0 test would let through.
  if (!(view.halfWidth > 0.0f) || !std::isfinite(view.halfWidth) || !std::isfinite(view.centerX) ||
      !std::isfinite(view.centerY))
    view = WorldView{};
  view_ = view;
}

Point2 Viewport::CanvasToWorld(Point2 c) const {
  const float hw = view_.halfWidth, hh = view_.halfHeight();
  // The y axis flips here: by default canvas (1280, 0) is world (1, 0.5625).
  return {view_.centerX + c.x / kCanvasWidth * 2.0f * hw - hw, view_.centerY + hh - c.y / kCanvasHeight * 2.0f * hh};
}

Point2 Viewport::WorldToCanvas(Point2 w) const {
  const float hw = view_.halfWidth, hh = view_.halfHeight();
  return {(w.x - view_.centerX + hw) / (2.0f * hw) * kCanvasWidth,
          (view_.centerY + hh - w.y) / (2.0f * hh) * kCanvasHeight};
}

Point2 Viewport::WorldToWindow(Point2 w) const { return CanvasToWindow(WorldToCanvas(w)); }
Point2 Viewport::WindowToWorld(Point2 p) const { return CanvasToWorld(WindowToCanvas(p)); }

bool Viewport::InField(Point2 p) const {
  // Right and bottom edges are exclusive.
  return p.x >= field_.x && p.x < field_.x + field_.w && p.y >= field_.y && p.y < field_.y + field_.h;
}

}  // namespace fw
