// Timed routines: how waits count scaled time, and how routines die with
// their object's activity.
#include <gtest/gtest.h>

#include "test_world.h"

namespace fw::testing {
namespace {

// Stamps the game time at each step of its routine.
class Stepper : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Stepper";
  std::string_view typeName() const override { return kTypeName; }

  Routine Seconds(float wait, int steps) {
    for (int i = 0; i < steps; ++i) {
      stamps.push_back(time().time());
      co_await WaitSeconds{wait};
    }
    stamps.push_back(time().time());
  }
  Routine Frames(int steps) {
    for (int i = 0; i < steps; ++i) {
      ++frameSteps;
      co_await NextFrame{};
    }
    ++frameSteps;
  }
  // Starts a fresh run of itself at the end of each run, as the drop routines do.
  Routine Repeating(float wait) {
    co_await WaitSeconds{wait};
    stamps.push_back(time().time());
    StartRoutine(Repeating(wait));
  }

  std::vector<double> stamps;
  int frameSteps = 0;
};

struct RoutineTest : ::testing::Test {
  Stepper& Make(GameObject* parent = nullptr) {
    auto object = world.engine.NewObject("stepper");
    auto* s = object->AddComponent<Stepper>();
    if (parent)
      world.engine.AddChild(*parent, std::move(object));
    else
      world.engine.AddRoot(std::move(object));
    return *s;
  }
  TestWorld world;
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnceThenResumesOnTime) {
  Stepper& s = Make();
  s.StartRoutine(s.Seconds(0.5f, 2));
  ASSERT_EQ(s.stamps.size(), 1u);  // ran up to its first wait inside StartRoutine
  world.Frames(24);                // t = 0 .. 0.46
  EXPECT_EQ(s.stamps.size(), 1u);
  world.Frames(1);  // the frame at t = 0.48 is not yet due
  world.Frames(1);  // t = 0.50
  ASSERT_EQ(s.stamps.size(), 2u);
  EXPECT_NEAR(s.stamps[1], 0.5, 1e-9);
  world.Frames(25);
  ASSERT_EQ(s.stamps.size(), 3u);
  EXPECT_NEAR(s.stamps[2], 1.0, 1e-9);
}

TEST_F(RoutineTest, WaitsAtSixtyFramesASecondEndOnTheExactFrame) {
  Stepper& s = Make();
  s.StartRoutine(s.Seconds(0.5f, 12));  // 6 seconds of half-second steps
  world.Frames(361, 1.0 / 60.0);
  ASSERT_EQ(s.stamps.size(), 13u);
  EXPECT_NEAR(s.stamps.back(), 6.0, 1e-6);  // no frame lost to rounding across twelve waits
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroWhileFrameWaitsPass) {
  Stepper& s = Make();
  s.StartRoutine(s.Seconds(1.0f, 1));
  s.StartRoutine(s.Frames(3));
  world.Frames(10);  // 0.2 s of play
  world.engine.clock().SetTimeScale(0.0f);
  world.Frames(500);
  EXPECT_EQ(s.stamps.size(), 1u) << "a paused wait must not elapse";
  EXPECT_EQ(s.frameSteps, 4) << "one-frame waits pass while paused";
  world.engine.clock().SetTimeScale(1.0f);
  world.Frames(41);
  ASSERT_EQ(s.stamps.size(), 2u);
  EXPECT_NEAR(s.stamps[1], 1.0, 1e-9) << "the wait resumes where it stopped";
}

TEST_F(RoutineTest, DeactivatingAnObjectStopsRoutinesOnItAndBelow) {
  Stepper& parent = Make();
  Stepper& child = Make(&parent.gameObject());
  parent.StartRoutine(parent.Seconds(0.1f, 100));
  child.StartRoutine(child.Seconds(0.1f, 100));
  world.Frames(11);
  const auto parentSteps = parent.stamps.size();
  const auto childSteps = child.stamps.size();
  EXPECT_GT(childSteps, 1u);
  parent.gameObject().SetActive(false);
  world.Frames(50);
  EXPECT_EQ(parent.stamps.size(), parentSteps);
  EXPECT_EQ(child.stamps.size(), childSteps);
  EXPECT_EQ(world.engine.routines().liveCount(), 0u);
  // Reactivating does not bring the stopped routines back.
  parent.gameObject().SetActive(true);
  world.Frames(50);
  EXPECT_EQ(child.stamps.size(), childSteps);
}

TEST_F(RoutineTest, DestroyingAnObjectStopsItsRoutinesAndFreesThem) {
  Stepper& s = Make();
  s.StartRoutine(s.Seconds(0.1f, 100));
  world.engine.Destroy(s.gameObject());
  world.Frames(1);
  EXPECT_EQ(world.engine.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStartANewRunOfItself) {
  Stepper& s = Make();
  s.StartRoutine(s.Repeating(1.0f));
  world.Frames(301);
  ASSERT_EQ(s.stamps.size(), 6u);
  for (std::size_t i = 0; i < s.stamps.size(); ++i) EXPECT_NEAR(s.stamps[i], 1.0 * (i + 1), 1e-9);
  EXPECT_EQ(world.engine.routines().liveCount(), 1u);
}

// A routine that switches its own object off ends at that wait, safely.
class SelfStopper : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "SelfStopper";
  std::string_view typeName() const override { return kTypeName; }
  Routine Run() {
    co_await NextFrame{};
    gameObject().SetActive(false);
    afterDeactivate = true;
    co_await NextFrame{};
    resumedAfterStop = true;
  }
  bool afterDeactivate = false;
  bool resumedAfterStop = false;
};

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectIsNotResumedAgain) {
  auto object = world.engine.NewObject("self");
  auto* s = object->AddComponent<SelfStopper>();
  world.engine.AddRoot(std::move(object));
  s->StartRoutine(s->Run());
  world.Frames(5);
  EXPECT_TRUE(s->afterDeactivate);
  EXPECT_FALSE(s->resumedAfterStop);
  EXPECT_EQ(world.engine.routines().liveCount(), 0u);
}

}  // namespace
}  // namespace fw::testing
