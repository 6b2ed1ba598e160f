// The desktop source turns SDL's events into InputState and the window's
// callbacks; events are pushed into SDL's queue as the system would.
#include "framework/platform/sdl/sdl_input_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "framework/input/input_state.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"

namespace {

// Pushes hand-built SDL events into SDL's queue, has the source poll them, and checks the
// resulting InputState or the window callbacks. SetUp starts SDL before it creates the source, and
// TearDown destroys the source before SDL quits. No engine frames run here, so presses, releases
// and committed text stay in the state across polls until a test calls EndFrame itself.
class SdlInputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any SDL start-up because the hint is read when video is initialised; the dummy
    // driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    source = std::make_unique<fw::SdlInputSource>();
    // Drops whatever start-up queued, so that a poll sees just the events a test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    source.reset();
    SDL_Quit();
  }
  // SDL_PushEvent copies the event, so callers may change and push the same one again. It returns
  // 1 when queued, 0 when filtered out and a negative value on error.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  void Poll() { source->Poll(engine, state); }

  fw::DebugLog log;
  // The engine is built from log, so log must stay declared above it.
  fw::Engine engine{log};
  fw::InputState state;
  std::unique_ptr<fw::SdlInputSource> source;
};

TEST_F(SdlInputSourceTest, KeysMapToTheirNamesAndMove) {
  Key(SDL_KEYDOWN, SDLK_LEFT);
  Key(SDL_KEYDOWN, SDLK_w);
  Key(SDL_KEYDOWN, SDLK_q);  // not a key of the game
  Poll();
  EXPECT_TRUE(state.KeyHeld("Left"));
  EXPECT_TRUE(state.KeyHeld("W"));
  EXPECT_EQ(state.movementAxes(), (fw::Axis2{-1.0f, 1.0f}));
  Key(SDL_KEYUP, SDLK_LEFT);
  // The keypad's Enter has its own key code but must arrive under the same name as the main one.
  Key(SDL_KEYDOWN, SDLK_KP_ENTER);
  Poll();
  EXPECT_FALSE(state.KeyHeld("Left"));
  EXPECT_TRUE(state.KeyPressed("Return"));
}

TEST_F(SdlInputSourceTest, HeldBackspaceRepeatsLikeATextBox) {
  Key(SDL_KEYDOWN, SDLK_BACKSPACE);
  Poll();
  // Clears the first press, so the check below can pass only if the repeat event makes a new one.
  state.EndFrame();
  Key(SDL_KEYDOWN, SDLK_BACKSPACE, true);
  Poll();
  EXPECT_TRUE(state.KeyPressed("Backspace"));
  state.EndFrame();
  Key(SDL_KEYDOWN, SDLK_LEFT);
  Poll();
  state.EndFrame();
  Key(SDL_KEYDOWN, SDLK_LEFT, true);  // other keys do not repeat presses
  Poll();
  EXPECT_FALSE(state.KeyPressed("Left"));
}

TEST_F(SdlInputSourceTest, MouseAndFingersArePointersButTouchCopiesAreNot) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 200;
  Push(e);
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a finger
  // Had this copy been accepted, the mouse pointer would have moved to x = 5; the check for 100
  // below rules that out.
  e.button.x = 5;
  Push(e);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  Push(f);
  Poll();
  ASSERT_EQ(state.pointers().size(), 2u);
  const fw::Pointer* mouse = state.pointer(fw::InputState::kMousePointer);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->x, 100.0f);
  EXPECT_TRUE(mouse->pressed);
  const fw::Pointer& finger = state.pointers()[1];
  // SDL gives finger positions as fractions of the window: 0.5 * 1280 = 640 and 0.25 * 720 = 180.
  // No size event was sent, so this is the viewport's starting size.
  EXPECT_EQ(finger.x, 640.0f);  // normalised to the 1280x720 window
  EXPECT_EQ(finger.y, 180.0f);
  f.type = SDL_FINGERUP;
  Push(f);
  Poll();
  // Looked up by the id the state gave the finger, not by SDL's 77. The released pointer can still
  // be found because no EndFrame has run.
  EXPECT_TRUE(state.pointer(finger.id)->released);
}

TEST_F(SdlInputSourceTest, TextAndComposition) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  SDL_strlcpy(e.edit.text, "に", sizeof(e.edit.text));
  Push(e);
  Poll();
  EXPECT_EQ(state.composition(), "に");
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "日本", sizeof(t.text.text));
  Push(t);
  Poll();
  // No empty editing event was pushed: the committed text itself must end the composition, or the
  // field would show both.
  EXPECT_EQ(state.composition(), "");
  ASSERT_EQ(state.textCommits().size(), 1u);
  EXPECT_EQ(state.textCommits()[0], "日本");
}

TEST_F(SdlInputSourceTest, WindowEventsReachTheCallbacks) {
  std::vector<std::string> seen;
  fw::SdlInputSource::WindowCallbacks c;
  c.resized = [&](int w, int h) { seen.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); };
  c.focusChanged = [&](bool on) { seen.push_back(on ? "focus" : "blur"); };
  c.minimisedChanged = [&](bool on) { seen.push_back(on ? "min" : "restore"); };
  c.closeRequested = [&] { seen.push_back("close"); };
  source->SetWindowCallbacks(c);
  // No key-up is ever pushed for Right, so the loss of focus has to release it.
  Key(SDL_KEYDOWN, SDLK_RIGHT);
  auto window = [&](Uint8 ev, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    e.window.data1 = a;
    e.window.data2 = b;
    Push(e);
  };
  window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1200);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  Poll();
  // One poll handles the whole queue, and the callbacks run in the order the events were pushed.
  EXPECT_EQ(seen, (std::vector<std::string>{"size 1920x1200", "blur", "min", "restore", "focus", "close"}));
  // The new size also has to reach the state's viewport, not just the callback, since finger
  // positions are scaled by it.
  EXPECT_EQ(state.viewport().windowWidth(), 1920);
  EXPECT_FALSE(state.KeyHeld("Right")) << "keys held when the focus went must not stay stuck";
}

}  // namespace
