// Play allocates nothing on the main thread once a scene has loaded: whole
// headless bot matches through GameWorld, with every malloc and operator new
// of the process counted (bench/alloc_count.cpp replaces them in this binary),
// from the third frame to the game over. A first catch, a first contact, an
// ad becoming ready and a key new to the preference file all fall inside.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/game_world.h"
#include "bench/alloc_count.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

struct MatchCase {
  std::uint64_t seed;
  double dt;
};

class FrameAllocations : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FrameAllocations, NoneOnTheMainThreadAfterLoad) {
  const test_support::TempFolder folder;  // an empty data folder: a first run
  Options options;
  options.headless = true;
  options.scene = "Juego";
  options.dt = GetParam().dt;
  options.seed = GetParam().seed;
  options.seedGiven = true;
  options.bot = true;
  options.botSkill = 1.0f;
  options.offline = true;
  options.dataDir = folder / "data";
  options.assetsDir = KESTRUMBLE_SOURCE_DIR "/assets";
  GameWorld world(options, true);
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  for (int frame = 0; frame < 2; ++frame) world.Frame(options.dt);  // the first ticks fill the pools

  std::uint64_t allocations = 0;
  int firstFrame = -1;
  const int frames = static_cast<int>(482.0 / options.dt);
  int played = 0;
  for (; played < frames && !world.engine().quitRequested(); ++played) {
    bench::ArmAllocationCount();
    world.Frame(options.dt);
    const std::uint64_t n = bench::DisarmAllocationCount();
    if (n > 0 && firstFrame < 0) firstFrame = played;
    allocations += n;
  }
  EXPECT_EQ(allocations, 0u) << "first in frame " << firstFrame
                             << " after load; bench_sim_alloc --trace-allocations 5 shows where";
  // The match really played: points were caught and saved under a new key.
  EXPECT_GT(world.engine().prefs().GetInt("_score"), 0);
  EXPECT_GT(played, 1000);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndFrameTimes, FrameAllocations,
                         ::testing::Values(MatchCase{1, 1.0 / 60.0}, MatchCase{7, 0.02}, MatchCase{42, 1.0 / 60.0}),
                         [](const auto& info) {
                           return "seed" + std::to_string(info.param.seed) + (info.param.dt < 0.019 ? "_dt60" : "_dt50");
                         });

}  // namespace
}  // namespace app
