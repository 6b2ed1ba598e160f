// The headless contract, end to end through the real executable and scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "headless_run.h"

namespace app::testing {
namespace {

// The first minute of a match at 0.02 s frames, with the autopilot keeping the
// character alive so that every timer gets its turn.
class FirstMinute : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test, so the sixty-second match is played
  // a single time and every FirstMinute test reads the same result. The tests must leave run_
  // unchanged, or their outcome would depend on their order.
  static void SetUpTestSuite() {
    run_ = new RunResult(RunHeadless({"--scene", "Juego", "--seconds", "60", "--dt", "0.02", "--seed", "3", "--bot",
                                      "--bot-skill", "1", "--snapshot-every", "10"},
                                     "first-minute"));
  }
  static void TearDownTestSuite() { delete run_; }
  // Keeps the trace's order, so index 0 is the first drop of that kind; an empty result means none
  // fell, and callers check the size before indexing.
  static std::vector<double> DropTimes(const std::string& kind) {
    std::vector<double> out;
    for (auto& e : run_->Events("drop"))
      if (e["kind"] == kind) out.push_back(e["t"].get<double>());
    return out;
  }
  // Static because GoogleTest builds a new fixture object for each test, while the run has to
  // outlive them all.
  static RunResult* run_;
};
RunResult* FirstMinute::run_ = nullptr;

// Equals the --dt given in SetUpTestSuite; change the two together.
constexpr double kFrame = 0.02;  // time-critical checks allow one frame of slack

TEST_F(FirstMinute, RunsToTheEndAndTracesTheScene) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  ASSERT_FALSE(run_->trace.empty());
  EXPECT_EQ(run_->trace.front()["ev"], "scene");
  EXPECT_EQ(run_->trace.front()["name"], "Juego");
}

TEST_F(FirstMinute, DroppingsFollowTheirIntervalAndTheRamp) {
  const auto caca = DropTimes("caca");
  ASSERT_GE(caca.size(), 3u);
  EXPECT_NEAR(caca[0], 6.0, kFrame);
  EXPECT_NEAR(caca[1], 12.0, kFrame);
  // Each gap is the interval plus one second: 5.0 + 1.0 gives 6.0 and 12.0. The second run starts
  // at 6 s, before the ramp's 10 s step, and so still uses 5.0; the third gives 12.0 + 4.95 + 1.0
  // = 17.95.
  EXPECT_NEAR(caca[2], 17.95, kFrame) << "the third run reads the interval 4.95 set at 10 s";
}

TEST_F(FirstMinute, PickUpsComeOnTheirOwnTimers) {
  const struct {
    const char* kind;
    double first;
  } timers[] = {{"vida", 33.5}, {"_Vel_", 43.5}, {"_EspC_", 53.5}};
  // Only the first drop of each kind is checked. The latest is due at 53.5 s, so a run shortened
  // below that fails here.
  for (auto& timer : timers) {
    const auto times = DropTimes(timer.kind);
    ASSERT_FALSE(times.empty()) << timer.kind << "\n" << run_->output;
    EXPECT_NEAR(times[0], timer.first, kFrame) << timer.kind;
  }
}

TEST_F(FirstMinute, TheRampStepsOnSchedule) {
  const auto ramp = run_->Events("ramp");
  ASSERT_GE(ramp.size(), 6u);
  const struct {
    double at;
    const char* bits;
    double interval;
  } steps[] = {{0.0, "3d4ccccd", 5.0}, {10.0, "3dcccccd", 4.95}, {19.9, "3e19999a", 4.90}, {29.7, "3e4ccccd", 4.85},
               {39.4, "3e800000", 4.80}, {49.0, "3e99999a", 4.75}};
  // The bits are compared as text, so the speed must match exactly, while the interval, 0.05 less
  // at each step, has a small tolerance. The steps draw closer together: 10.0 s apart at first,
  // then 9.9, 9.8, 9.7 and 9.6.
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_NEAR(ramp[i]["t"].get<double>(), steps[i].at, kFrame) << i;
    EXPECT_EQ(ramp[i]["velocidad_bits"], steps[i].bits) << i;
    EXPECT_NEAR(ramp[i]["tiempoDisparo"].get<double>(), steps[i].interval, 1e-6) << i;
  }
}

TEST_F(FirstMinute, SnapshotsCarryTheStateEveryTenSeconds) {
  const auto snapshots = run_->Events("snapshot");
  ASSERT_GE(snapshots.size(), 6u);
  for (const char* key : {"velocidad", "velocidad_bits", "tiempoDisparo", "pitch", "level", "valorPuntos", "score",
                          "lives", "energy", "player_x", "player_y", "player_velocidad", "enemy_x", "enemy_y",
                          "credits", "timeScale"})
    EXPECT_TRUE(snapshots[1].contains(key)) << key;
  // Index 1 is the snapshot near 10 s; index 0 is the one before it.
  EXPECT_NEAR(snapshots[1]["t"].get<double>(), 10.0, kFrame);
  EXPECT_EQ(snapshots[0]["credits"], 1) << "the first run's starting credit";
}

TEST(Headless, ABotWithoutSkillLosesThroughTheRealGameOver) {
  const auto run = RunHeadless({"--scene", "Juego", "--seconds", "150", "--seed", "5", "--bot", "--bot-skill", "0"},
                               "bot-loses");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto over = run.Events("gameover");
  // The 150 s limit leaves at least 30 s beyond the latest game over accepted below.
  ASSERT_EQ(over.size(), 1u) << "game over once, by itself, within two and a half minutes";
  EXPECT_LT(over[0]["t"].get<double>(), 120.0);
}

TEST(Headless, BadArgumentsAndUnknownScenesExitWithCodeTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--frames", "x"}, {"--scene", "Nowhere"}}) {
    const auto run = RunHeadless(args, "bad-args");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The output joins stdout and stderr, so this does not tell which of them carried the message.
    EXPECT_NE(run.output.find("kestrumble:"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace app::testing
