// InputState: the movement axes from keys and sticks, and the per-frame edges.
#include "framework/input/input_state.h"

#include <gtest/gtest.h>

namespace {

TEST(InputState, MovementAxesCombineArrowsWasdAndSticks) {
  struct Case {
    std::vector<const char*> keys;
    fw::Axis2 pad;
    fw::Axis2 expected;
  };
  const Case cases[] = {
      {{}, {}, {0, 0}},
      {{"Left"}, {}, {-1, 0}},
      {{"D"}, {}, {1, 0}},
      {{"Up", "A"}, {}, {-0.70710677f, 0.70710677f}},  // a diagonal is no faster than straight on
      {{"Down", "D"}, {}, {0.70710677f, -0.70710677f}},
      {{}, {0.9f, 0.9f}, {0.70710677f, 0.70710677f}},  // nor is the gamepad's stick in its square corner
      {{"S"}, {}, {0, -1}},
      {{"Left", "Right"}, {}, {0, 0}},  // opposite keys cancel
      {{"Right", "D"}, {}, {1, 0}},     // both schemes at once are not faster
      {{}, {0.5f, -0.25f}, {0.5f, -0.25f}},
      {{"Right"}, {0.8f, 0.0f}, {1, 0}},  // clamped to full deflection
      {{"Up"}, {0.6f, 0.0f}, {0.51449573f, 0.85749292f}},  // key and stick together: still the unit circle
      {{"Left"}, {0.5f, 0.0f}, {-0.5f, 0}},
      {{"Escape", "M"}, {}, {0, 0}},  // other keys move nothing
  };
  for (const Case& c : cases) {
    fw::InputState s;
    for (const char* k : c.keys) s.KeyDown(k);
    s.SetStick(fw::StickSource::Gamepad, c.pad);
    const fw::Axis2 got = s.movementAxes();
    EXPECT_FLOAT_EQ(got.x, c.expected.x) << (c.keys.empty() ? "none" : c.keys[0]);
    EXPECT_FLOAT_EQ(got.y, c.expected.y) << (c.keys.empty() ? "none" : c.keys[0]);
  }
}

TEST(InputState, AutopilotStickAddsLikeAGamepad) {
  fw::InputState s;
  s.SetStick(fw::StickSource::Autopilot, {3.0f, -0.5f});
  EXPECT_EQ(s.stick(fw::StickSource::Autopilot), (fw::Axis2{1.0f, -0.5f}));
  EXPECT_EQ(s.movementAxes(), (fw::Axis2{1.0f, -0.5f}));
}

TEST(InputState, EdgesLastOneFrame) {
  fw::InputState s;
  s.KeyDown("P");
  s.KeyDown("P");  // key repeat: still one press
  EXPECT_TRUE(s.KeyPressed("P"));
  EXPECT_TRUE(s.KeyHeld("P"));
  s.EndFrame();
  EXPECT_FALSE(s.KeyPressed("P"));
  EXPECT_TRUE(s.KeyHeld("P"));
  s.KeyUp("P");
  EXPECT_TRUE(s.KeyReleased("P"));
  EXPECT_FALSE(s.KeyHeld("P"));

  // A tap inside one frame is both pressed and released, and gone after it.
  s.PointerDown(4, 10, 20);
  s.PointerUp(4, 12, 22);
  ASSERT_NE(s.pointer(4), nullptr);
  EXPECT_TRUE(s.pointer(4)->pressed);
  EXPECT_TRUE(s.pointer(4)->released);
  EXPECT_FALSE(s.pointer(4)->down);
  s.TextCommit("é");
  s.EndFrame();
  EXPECT_EQ(s.pointer(4), nullptr);
  EXPECT_TRUE(s.textCommits().empty());
}

TEST(InputState, FocusLostReleasesEverythingHeld) {
  fw::InputState s;
  s.KeyDown("Left");
  s.PointerDown(0, 1, 1);
  s.SetStick(fw::StickSource::Gamepad, {1, 0});
  s.EndFrame();
  s.ReleaseAll();
  EXPECT_EQ(s.movementAxes(), (fw::Axis2{0, 0}));
  EXPECT_TRUE(s.KeyReleased("Left"));
  EXPECT_TRUE(s.pointer(0)->released);
}

}  // namespace
