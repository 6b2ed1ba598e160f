// Hello, world: the smallest game the engine runs. Read this test first.
//
// A game is scene objects carrying behaviours. The engine makes them live,
// then every Frame(dt) calls their hooks in a fixed order:
//   platform events -> creation's first ticks -> physics ticks (fixed 0.02 s
//   steps) -> touches -> frame ticks -> routines -> destruction -> drawing.
// This test builds a scene in code (no JSON, no window, no physics engine),
// runs three frames and writes every hook into a journal, so the order can
// be read off the expectations below.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/engine_system.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/routine.h"

namespace tutorial {
namespace {

using Journal = std::vector<std::string>;

// A behaviour: one class per behaviour, overriding the hooks it needs. This
// one falls at a steady speed (moving itself in physics ticks, which always
// see the fixed step) and says goodbye a while after it starts.
class Ball : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Ball";
  std::string_view typeName() const override { return kTypeName; }

  explicit Ball(Journal& journal) : journal_(journal) {}

  void OnCreate() override { Note("create"); }
  void OnFirstTick() override {
    Note("first tick");
    // A routine: code that waits in game time. It resumes after the frame ticks.
    if (saysGoodbye) StartRoutine(SayGoodbyeLater());
  }
  void OnPhysicsTick() override {
    Note("physics tick");
    gameObject().Translate({0.0f, -fallSpeed * time().fixedDeltaTime(), 0.0f});
  }
  void OnFrameTick() override { Note("frame tick"); }
  void OnDestroyed() override { Note("destroyed"); }

  float fallSpeed = 1.0f;   // world units per second
  bool saysGoodbye = true;  // destroys itself 0.05 s after its first tick

 private:
  fw::Routine SayGoodbyeLater() {
    co_await fw::WaitSeconds{0.05f};
    Note("routine: goodbye");
    // Destruction is deferred to the end of the frame, after the routines.
    engine().Destroy(gameObject());
  }
  void Note(const std::string& what) { journal_.push_back(std::to_string(time().frameCount()) + " " + what); }

  Journal& journal_;
};

// A system: how the platform (events, drawing) plugs into the frame.
class Platform : public fw::EngineSystem {
 public:
  explicit Platform(Journal& journal) : journal_(journal) {}
  void PollEvents(fw::Engine& e) override { Note(e, "events"); }
  void DispatchTouches(fw::Engine& e) override { Note(e, "touches"); }
  void Present(fw::Engine& e) override { Note(e, "draw"); }

 private:
  void Note(fw::Engine& e, const char* what) {
    journal_.push_back(std::to_string(e.clock().frameCount()) + " " + what);
  }
  Journal& journal_;
};

TEST(HelloWorld, AFrameCallsTheGameInAFixedOrder) {
  Journal journal;
  fw::DebugLog log;  // every engine needs a log; tests keep it quiet
  log.SetEchoToStderr(false);
  fw::Engine engine(log);
  Platform platform(journal);
  engine.AddSystem(&platform);

  // The scene, in code: one object with one behaviour. AddRoot makes it live,
  // and creation happens right away.
  std::unique_ptr<fw::GameObject> object = engine.NewObject("Ball");
  object->SetPosition({0.0f, 1.0f, 0.0f});
  object->AddComponent<Ball>(journal);
  engine.AddRoot(std::move(object));
  EXPECT_EQ(journal, Journal({"0 create"}));
  journal.clear();

  // Three frames of 0.03 s. Physics runs in fixed 0.02 s steps, so a frame
  // runs as many steps as have come due: one, then two, then one.
  for (int i = 0; i < 3; ++i) engine.Frame(0.03);

  // clang-format off
  EXPECT_EQ(journal, Journal({
                         "0 events", "0 first tick", "0 physics tick", "0 touches", "0 frame tick", "0 draw",
                         "1 events", "1 physics tick", "1 physics tick", "1 touches", "1 frame tick", "1 draw",
                         "2 events", "2 physics tick", "2 touches", "2 frame tick", "2 routine: goodbye",
                         "2 destroyed", "2 draw",
                     }));
  // clang-format on
  EXPECT_EQ(engine.Find("Ball"), nullptr) << "destroyed at the end of its frame";
}

TEST(HelloWorld, PhysicsStepsAreFixedWhateverTheFrameTime) {
  // One second of game time in frames of 1/60 s or of 0.02 s: the same fifty
  // physics steps and the same fall, so play does not depend on the frame rate.
  for (int framesPerSecond : {60, 50}) {
    Journal journal;
    fw::DebugLog log;
    log.SetEchoToStderr(false);
    fw::Engine engine(log);
    std::unique_ptr<fw::GameObject> object = engine.NewObject("Ball");
    Ball* ball = object->AddComponent<Ball>(journal);
    ball->fallSpeed = 0.5f;
    ball->saysGoodbye = false;
    fw::GameObject& live = engine.AddRoot(std::move(object));
    for (int i = 0; i < framesPerSecond; ++i) engine.Frame(1.0 / framesPerSecond);
    int steps = 0;
    for (const std::string& line : journal) steps += line.ends_with("physics tick");
    EXPECT_EQ(steps, 50) << framesPerSecond << " frames a second";
    EXPECT_NEAR(live.position().y, -0.5f, 1e-5f) << framesPerSecond << " frames a second";
  }
}

}  // namespace
}  // namespace tutorial
