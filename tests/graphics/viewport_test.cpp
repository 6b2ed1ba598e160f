#include "framework/graphics/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fw {
namespace {

struct WindowCase {
  int w, h;
  RectF field;
};

// The field is the largest centred 16:9 rectangle; the rest is black bars.
const WindowCase kWindows[] = {
    {1280, 720, {0, 0, 1280, 720}},      // the reference size
    {1920, 1080, {0, 0, 1920, 1080}},    // larger, same shape
    {2560, 1080, {320, 0, 1920, 1080}},  // wider: bars left and right
    {800, 600, {0, 75, 800, 450}},       // taller: bars top and bottom
    {720, 1280, {0, 437, 720, 405}},     // a phone held upright
    {1000, 1000, {0, 218, 1000, 563}},   // 562.5 rounds to whole pixels
    {0, 0, {0, 0, 1, 1}},                // minimised: no division by zero
};

TEST(Viewport, FieldRectForWindowSizes) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Viewport v(c.w, c.h);
    EXPECT_EQ(v.FieldRect(), c.field);
  }
}

TEST(Viewport, WorldCornersLandOnFieldCorners) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Viewport v(c.w, c.h);
    const RectF& f = v.FieldRect();
    // y is up in the world and down in the window.
    Point2 topLeft = v.WorldToWindow({-1.0f, 0.5625f});
    Point2 bottomRight = v.WorldToWindow({1.0f, -0.5625f});
    EXPECT_NEAR(topLeft.x, f.x, 1e-3);
    EXPECT_NEAR(topLeft.y, f.y, 1e-3);
    EXPECT_NEAR(bottomRight.x, f.x + f.w, 1e-3);
    EXPECT_NEAR(bottomRight.y, f.y + f.h, 1e-3);
    Point2 centre = v.WorldToWindow({0.0f, 0.0f});
    EXPECT_NEAR(centre.x, f.x + f.w / 2, 1e-3);
    EXPECT_NEAR(centre.y, f.y + f.h / 2, 1e-3);
  }
}

TEST(Viewport, ConversionsRoundTrip) {
  const Point2 worldPoints[] = {{0.94f, -0.25f}, {-0.5f, 0.55f}, {0.0f, -0.55f}};
  for (const WindowCase& c : kWindows) {
    if (c.w == 0) continue;
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Viewport v(c.w, c.h);
    for (Point2 p : worldPoints) {
      Point2 back = v.WindowToWorld(v.WorldToWindow(p));
      EXPECT_NEAR(back.x, p.x, 1e-4);
      EXPECT_NEAR(back.y, p.y, 1e-4);
      Point2 canvasBack = v.WindowToCanvas(v.CanvasToWindow(v.WorldToCanvas(p)));
      Point2 world = v.CanvasToWorld(canvasBack);
      EXPECT_NEAR(world.x, p.x, 1e-4);
      EXPECT_NEAR(world.y, p.y, 1e-4);
    }
  }
}

TEST(Viewport, CanvasMapsOntoTheWorldField) {
  Viewport v(2560, 1080);
  EXPECT_EQ(v.CanvasToWorld({640, 360}), (Point2{0.0f, 0.0f}));
  EXPECT_EQ(v.CanvasToWorld({0, 0}), (Point2{-1.0f, 0.5625f}));
  EXPECT_EQ(v.CanvasToWorld({1280, 720}), (Point2{1.0f, -0.5625f}));
  EXPECT_FLOAT_EQ(v.CanvasScale(), 1.5f);
  EXPECT_FLOAT_EQ(v.PixelsPerWorldUnit(), 960.0f);
  EXPECT_EQ(v.CanvasToWindow({0, 0}), (Point2{320, 0}));
}

// A camera that shows more of the world: the canvas corners land on the
// view's corners, conversions still round-trip, and nonsense keeps the default.
TEST(Viewport, AWiderWorldViewMapsOntoTheWholeCanvas) {
  Viewport v(2560, 1080);
  v.SetWorldView({0.0f, 0.1f, 1.2f});
  const float halfHeight = 1.2f * 0.5625f;
  EXPECT_NEAR(v.CanvasToWorld({0, 0}).x, -1.2f, 1e-5);
  EXPECT_NEAR(v.CanvasToWorld({0, 0}).y, 0.1f + halfHeight, 1e-5);
  EXPECT_NEAR(v.CanvasToWorld({1280, 720}).y, 0.1f - halfHeight, 1e-5);
  EXPECT_NEAR(v.WorldToCanvas({1.2f, 0.1f}).x, 1280.0f, 1e-3);
  EXPECT_NEAR(v.WorldToCanvas({0.0f, 0.1f}).y, 360.0f, 1e-3);
  EXPECT_FLOAT_EQ(v.PixelsPerWorldUnit(), 1920.0f / 2.4f);
  EXPECT_FLOAT_EQ(v.CanvasPerWorldUnit(), 1280.0f / 2.4f);
  for (Point2 p : {Point2{0.94f, -0.25f}, Point2{-1.1f, 0.7f}}) {
    const Point2 back = v.WindowToWorld(v.WorldToWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
  }
  for (WorldView bad : {WorldView{0.0f, 0.0f, 0.0f}, WorldView{0.0f, 0.0f, -1.0f},
                        WorldView{std::nanf(""), 0.0f, 1.0f}, WorldView{0.0f, 0.0f, std::numeric_limits<float>::infinity()}}) {
    v.SetWorldView(bad);
    EXPECT_EQ(v.worldView(), WorldView{});
    EXPECT_EQ(v.CanvasToWorld({0, 0}), (Point2{-1.0f, 0.5625f}));
  }
}

TEST(Viewport, BarsAreOutsideTheField) {
  Viewport v(2560, 1080);
  EXPECT_FALSE(v.InField({100, 500}));   // left bar
  EXPECT_FALSE(v.InField({2300, 500}));  // right bar
  EXPECT_TRUE(v.InField({320, 0}));
  EXPECT_FALSE(v.InField({2240, 0}));    // first pixel past the field
  v.SetWindowSize(1280, 720);
  EXPECT_TRUE(v.InField({100, 500}));
}

}  // namespace
}  // namespace fw
