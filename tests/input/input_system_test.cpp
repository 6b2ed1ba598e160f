// Who owns each pointer from press to release, and where keys and text go.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/input/camera.h"
#include "framework/input/joystick.h"
#include "framework/ui/button.h"
#include "framework/ui/input_field.h"
#include "input_world.h"

namespace {

using input_testing::Grabber;
using input_testing::InputWorld;

// Drives a small scene by writing pointer, key and text events into the input state and running
// frames, which is when the input system hands them to a joystick, button, field or touched
// object. The tests then read the stick's axes, the touches a Grabber recorded or Counter's hits.
// Events written between two frames are handled together in the next one. World objects are
// pressed at window positions that this helper gets from the main camera, so an InputWorld must be
// built before it is called.
fw::Vec3 Screen(InputWorld&, fw::Vec3 world) {
  return fw::Camera::Main()->WorldToScreen(world);
}

TEST(InputSystem, AJoystickPressDrivesTheJoystickUntilRelease) {
  InputWorld w;
  auto& stick = w.Get<fw::Joystick>("Joystick");
  auto& thing = w.Get<Grabber>("Thing");
  w.state.PointerDown(1, 150, 580);
  w.Frames(1);
  EXPECT_TRUE(stick.held());
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  // The offset (100, -100) is about 141 px long against a range of 50, so it is cut to length 1
  // with its direction kept: about 0.71 on both axes.
  w.state.PointerMove(1, 150 + 100, 580 - 100);  // past the handle's range: clamped
  w.Frames(1);
  EXPECT_GT(stick.Horizontal(), 0.6f);
  EXPECT_GT(stick.Vertical(), 0.6f);  // up on screen is up
  EXPECT_NEAR(std::hypot(stick.Horizontal(), stick.Vertical()), 1.0f, 1e-5f);

  // Sliding that finger over the world object does not hand it over.
  const fw::Vec3 over = Screen(w, {0.5f, 0.0f, 0.0f});
  w.state.PointerMove(1, over.x, over.y);
  w.Frames(2);
  EXPECT_TRUE(thing.presses.empty());
  EXPECT_TRUE(thing.drags.empty());
  EXPECT_TRUE(stick.held());

  w.state.PointerUp(1, over.x, over.y);
  w.Frames(1);
  EXPECT_FALSE(stick.held());
  // With the finger gone the stick follows the movement keys, and none is held here, so both axes
  // return to 0.
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(stick.Vertical(), 0.0f);
}

TEST(InputSystem, TwoFingersJoystickAndDragAtOnce) {
  InputWorld w;
  auto& stick = w.Get<fw::Joystick>("Joystick");
  auto& thing = w.Get<Grabber>("Thing");
  w.state.PointerDown(1, 150, 580);
  const fw::Vec3 on = Screen(w, {0.5f, 0.0f, 0.0f});
  w.state.PointerDown(2, on.x, on.y);
  w.Frames(1);
  w.state.PointerMove(1, 200, 580);
  // These three frames and the press frame before them give the 4 drags expected below: a press is
  // followed by a drag in the same frame.
  w.Frames(3);
  EXPECT_GT(stick.Horizontal(), 0.5f);
  ASSERT_EQ(thing.presses.size(), 1u);
  EXPECT_EQ(thing.presses[0].pointerId, 2);
  // Dragged every frame while held, moved or not.
  EXPECT_EQ(thing.drags.size(), 4u);
  // Finger 2 over the joystick does not take it from finger 1.
  w.state.PointerMove(2, 150, 580);
  w.Frames(1);
  EXPECT_EQ(stick.pointerId(), 1);
  EXPECT_EQ(thing.drags.back().screenX, 150.0f);
  w.state.PointerUp(2, 150, 580);
  w.Frames(2);
  // The frame with finger 2 over the joystick made the fifth drag; the release frame and the one
  // after it add none.
  EXPECT_EQ(thing.drags.size(), 5u);
  EXPECT_TRUE(stick.held());
}

TEST(InputSystem, APressOnAChildShapeGoesToItsBodysObject) {
  InputWorld w;
  // Thing's circle spans x 0.4 to 0.6 and Hand's 0.55 to 0.65, so 0.62 hits Hand alone. Hand has
  // no Grabber or Body of its own, so the press must be delivered to the parent that carries the
  // Body.
  const fw::Vec3 hand = Screen(w, {0.62f, 0.0f, 0.0f});  // only the child's circle covers this
  w.state.PointerDown(1, hand.x, hand.y);
  w.Frames(1);
  EXPECT_EQ(w.Get<Grabber>("Thing").presses.size(), 1u);
}

TEST(InputSystem, InactiveObjectsTakeNoPress) {
  InputWorld w;
  w.Object("Loose").SetActive(false);
  const fw::Vec3 at = Screen(w, {-0.5f, 0.3f, 0.0f});
  w.state.PointerDown(1, at.x, at.y);
  w.Frames(1);
  EXPECT_TRUE(w.Get<Grabber>("Loose").presses.empty());
  w.state.PointerUp(1, at.x, at.y);
  w.Frames(1);

  w.Object("Joystick").SetActive(false);
  w.state.PointerDown(2, 150, 580);
  w.Frames(1);
  EXPECT_FALSE(w.Get<fw::Joystick>("Joystick").held());
}

TEST(InputSystem, AButtonClicksOnAReleaseOverIt) {
  struct Case {
    const char* what;
    float pressX, pressY, releaseX, releaseY;
    int clicks;
  };
  // Boton is 200 by 80 around (640, 360), so it covers x 540 to 740 and y 320 to 400. The point
  // (650, 370) is inside and y = 600 is outside.
  const Case cases[] = {
      {"press and release on it", 640, 360, 650, 370, 1},
      {"slid off before release", 640, 360, 640, 600, 0},
      {"pressed elsewhere, released on it", 640, 600, 640, 360, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case starts the hit count at 0 and leaves no pointer down from the
    // case before.
    InputWorld w;
    w.state.PointerDown(1, c.pressX, c.pressY);
    w.Frames(1);
    w.state.PointerMove(1, c.releaseX, c.releaseY);
    w.Frames(1);
    w.state.PointerUp(1, c.releaseX, c.releaseY);
    w.Frames(1);
    EXPECT_EQ(w.hits(), c.clicks);
  }
}

// The tick sounds for each click a button takes, and only then.
TEST(InputSystem, DisabledAndCoveredButtons) {
  InputWorld w;
  int ticks = 0;
  w.system.SetClickSound([&] { ++ticks; });
  // Press and release fall in the same frame, which still has to count as one complete click.
  auto tap = [&](float x, float y) {
    w.state.PointerDown(1, x, y);
    w.state.PointerUp(1, x, y);
    w.Frames(1);
  };
  w.Get<fw::Button>("Canvas/Boton").SetInteractable(false);
  tap(640, 360);
  EXPECT_EQ(w.hits(), 0);
  w.Get<fw::Button>("Canvas/Boton").SetInteractable(true);
  w.Object("Canvas/Encima").SetActive(true);  // a higher layer over its middle
  EXPECT_EQ(ticks, 0) << "a disabled button is silent";
  // Encima is 100 by 40 on layer 95, above Boton's 90, and covers x 590 to 690. It has no actions,
  // so its click shows in the ticks but not in the hits; x = 720 below lies on the part of Boton
  // still exposed.
  tap(640, 360);
  EXPECT_EQ(w.hits(), 0);
  EXPECT_EQ(ticks, 1) << "the button on top took it";
  tap(720, 360);  // the edge it leaves uncovered
  EXPECT_EQ(w.hits(), 1);
  EXPECT_EQ(ticks, 2);
  std::string error;
  // Encima is still active over Boton here, yet the click by path succeeds: it names its button
  // and does not depend on what lies on top.
  ASSERT_TRUE(w.system.ClickButton(w.engine, "Canvas/Boton", error)) << error;
  EXPECT_EQ(ticks, 3) << "a click by path sounds as a finger's does";
  w.state.KeyDown("Escape");
  w.Frames(1);
  EXPECT_EQ(ticks, 4) << "and so does the pause key";
}

TEST(InputSystem, TextGoesToTheFocusedFieldAndLettersDoNotPause) {
  InputWorld w;
  auto& field = w.Get<fw::InputField>("Canvas/Campo");
  w.state.PointerDown(1, 640, 500);
  w.state.PointerUp(1, 640, 500);
  w.Frames(1);
  ASSERT_TRUE(field.focused());
  w.state.TextCommit("Añ");
  // The key event and the text it produces arrive in the same frame, so a focused field must take
  // the text and also keep P from acting as a shortcut.
  w.state.KeyDown("P");
  w.state.TextCommit("p");
  w.Frames(1);
  EXPECT_EQ(field.text(), "Añp");
  EXPECT_EQ(w.hits(), 0) << "P typed into the field must not click the pause button";
  w.state.KeyUp("P");
  w.state.KeyDown("Backspace");
  w.Frames(1);
  EXPECT_EQ(field.text(), "Añ");
  w.state.KeyUp("Backspace");
  w.state.KeyDown("Return");
  w.Frames(1);
  EXPECT_EQ(w.hits(), 1);  // submitted
  w.state.KeyUp("Return");

  // A press elsewhere takes the focus away; typing then goes nowhere.
  w.state.PointerDown(1, 100, 100);
  w.state.PointerUp(1, 100, 100);
  w.Frames(1);
  EXPECT_FALSE(field.focused());
  w.state.TextCommit("x");
  w.Frames(1);
  EXPECT_EQ(field.text(), "Añ");
}

TEST(InputSystem, EscapeOrPClicksThePauseButtonWhenItCan) {
  InputWorld w;
  for (const char* key : {"Escape", "P"}) {
    w.state.KeyDown(key);
    w.Frames(1);
    w.state.KeyUp(key);
    w.Frames(1);
  }
  EXPECT_EQ(w.hits(), 2);
  w.Get<fw::Button>("Canvas/Pausa").SetInteractable(false);
  w.state.KeyDown("Escape");
  w.Frames(1);
  w.state.KeyUp("Escape");
  // Made interactable again so that the P press below is refused for the inactive object alone.
  // The final count of 2 covers both refusals.
  w.Get<fw::Button>("Canvas/Pausa").SetInteractable(true);
  w.Object("Canvas/Pausa").SetActive(false);
  w.state.KeyDown("P");
  w.Frames(1);
  EXPECT_EQ(w.hits(), 2);
}

TEST(Joystick, DeadZoneHandleAndKeyboardFollow) {
  InputWorld w;
  auto& stick = w.Get<fw::Joystick>("Joystick");
  // 4 px of a 50 px range is 0.08, under the dead zone of 0.1, so the axis reads 0.
  w.state.PointerDown(1, 150 + 4, 580);  // inside the dead zone (0.1 of 50 px)
  w.Frames(1);
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(stick.HandleOffset().x, 4.0f);  // the handle still follows the finger
  EXPECT_EQ(w.Object("Joystick/Handle").localPosition(), fw::Vec3(4.0f, 0.0f, 0.0f));
  w.state.PointerMove(1, 150 - 25, 580);
  w.Frames(1);
  // Half the range reads as less than 0.5, so the dead zone also lowers values beyond it.
  // Rescaling from its edge would give (0.5 - 0.1) / 0.9, about 0.44, which fits these bounds.
  EXPECT_LT(stick.Horizontal(), -0.3f);
  EXPECT_GT(stick.Horizontal(), -0.5f);
  w.state.PointerUp(1, 150 - 25, 580);
  w.Frames(1);

  // Free, it follows the keys: the same axes a finger would give.
  w.state.KeyDown("Up");
  w.state.KeyDown("A");
  w.Frames(1);
  // A diagonal lands on the rim, as far as a finger can push, not in the square's corner.
  EXPECT_FLOAT_EQ(stick.Horizontal(), -std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(stick.Vertical(), std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(stick.HandleOffset().x, -50.0f * std::sqrt(0.5f));
  // Screen y grows downwards, so the upward axis of +0.71 puts the handle at about -35.4 px.
  EXPECT_FLOAT_EQ(stick.HandleOffset().y, -50.0f * std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(w.Object("Joystick/Handle").localPosition().x, -50.0f * std::sqrt(0.5f));
}

TEST(Camera, ScreenToWorldThroughTheLetterbox) {
  InputWorld w;
  w.state.SetWindowSize(1920, 1200);  // 16:10: bars of 60 px above and below
  w.Frames(1);
  const fw::Camera& cam = *fw::Camera::Main();
  struct Case {
    fw::Vec3 screen;
    fw::Vec3 world;
  };
  // The 1920 px width spans world x from -1 to 1, so one unit is 960 px on both axes. For (480,
  // 330): x = (480 - 960) / 960 = -0.5 and y = (600 - 330) / 960 = 0.28125.
  const Case cases[] = {
      {{960, 600}, {0, 0}}, {{0, 60}, {-1, 0.5625f}}, {{1920, 1140}, {1, -0.5625f}}, {{480, 330}, {-0.5f, 0.28125f}}};
  for (const Case& c : cases) {
    const fw::Vec3 got = cam.ScreenToWorld(c.screen);
    EXPECT_NEAR(got.x, c.world.x, 1e-5f);
    EXPECT_NEAR(got.y, c.world.y, 1e-5f);
    EXPECT_EQ(got.z, 0.0f);
  }
}

}  // namespace
