// Where the 16:9 play field sits in a window of any size, and the conversions
// between its three coordinate systems:
//  - world: what the orthographic camera sees, by default x -1..1,
//    y -0.5625..0.5625, y up; a camera may show more (a WorldView);
//  - canvas: the 1280x720 reference canvas of the UI, y down;
//  - window: real window pixels, y down, with black bars around the field.
// Pure math, no platform: input uses it to map the pointer.
#pragma once

namespace fw {

struct Point2 {
  float x = 0.0f;
  float y = 0.0f;
  constexpr bool operator==(const Point2&) const = default;
};

/// An axis-aligned rectangle; x, y is the top-left corner.
struct RectF {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  constexpr bool operator==(const RectF&) const = default;
};

/// The part of the world the canvas shows: a 16:9 rectangle around a centre.
struct WorldView {
  float centerX = 0.0f;
  float centerY = 0.0f;
  float halfWidth = 1.0f;  // world units; the half height follows at 16:9
  float halfHeight() const { return halfWidth * 0.5625f; }
  constexpr bool operator==(const WorldView&) const = default;
};

class Viewport {
 public:
  static constexpr float kFieldHalfWidth = 1.0f;      // world units
  static constexpr float kFieldHalfHeight = 0.5625f;  // world units: 16:9
  static constexpr float kCanvasWidth = 1280.0f;      // reference pixels
  static constexpr float kCanvasHeight = 720.0f;

  /// A window size of 0 or less (a minimised window) counts as 1 pixel so nothing divides by zero.
  explicit Viewport(int windowWidth = 1280, int windowHeight = 720);

  void SetWindowSize(int windowWidth, int windowHeight);
  int windowWidth() const { return width_; }
  int windowHeight() const { return height_; }

  /// The field in window pixels: the largest centred 16:9 rectangle, whole pixels.
  const RectF& FieldRect() const { return field_; }
  /// Window pixels per reference-canvas pixel.
  float CanvasScale() const { return field_.w / kCanvasWidth; }
  /// Window pixels per world unit (same on both axes).
  float PixelsPerWorldUnit() const { return field_.w / (2.0f * view_.halfWidth); }
  /// Canvas pixels per world unit.
  float CanvasPerWorldUnit() const { return kCanvasWidth / (2.0f * view_.halfWidth); }

  /// What of the world the canvas shows; a half width of 0 or less (or not
  /// a number) keeps the default view of the field.
  void SetWorldView(WorldView view);
  const WorldView& worldView() const { return view_; }

  Point2 WorldToWindow(Point2 world) const;
  Point2 WindowToWorld(Point2 window) const;
  Point2 CanvasToWindow(Point2 canvas) const;
  Point2 WindowToCanvas(Point2 window) const;
  Point2 CanvasToWorld(Point2 canvas) const;
  Point2 WorldToCanvas(Point2 world) const;
  /// True when a window pixel lies on the field rather than on a black bar.
  bool InField(Point2 window) const;

 private:
  int width_ = 1;
  int height_ = 1;
  RectF field_;
  WorldView view_;
};

}  // namespace fw
