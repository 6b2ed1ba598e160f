// A live frame shorter than any display gives (the first one right after a
// load) plays and is recorded as the shortest frame the game plays, so the
// run's replay is one a verifying server accepts; a replay's own frames play
// exactly as recorded.
#include <gtest/gtest.h>

#include "app/game_world.h"
#include "app/replay_recorder.h"
#include "app/replay_verifier.h"
#include "framework/replay/replay_reader.h"
#include "framework/replay/replay_writer.h"
#include "framework/runtime/engine.h"
#include "tests/support/temp_folder.h"

namespace {

app::Options MatchOptions(const test_support::TempFolder& folder) {
  app::Options o;
  o.scene = "Juego";
  o.dataDir = folder / "data";
  o.seedGiven = true;
  o.seed = 4;
  o.offline = true;
  return o;
}

TEST(FrameTime, ALiveFrameTooShortPlaysAndIsRecordedAsTheShortestFrame) {
  test_support::TempFolder folder;
  app::GameWorld world(MatchOptions(folder), true);
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  const double given[] = {0.0, 0.0002, 1.0 / 60};
  const double played[] = {fw::Clock::kMinFrameSeconds, fw::Clock::kMinFrameSeconds, 1.0 / 60};
  for (int i = 0; i < 3; ++i) {
    world.Frame(given[i]);
    EXPECT_EQ(world.engine().clock().unscaledDeltaTime(), static_cast<float>(played[i])) << "frame " << i;
  }
  const std::vector<std::uint8_t> bytes = world.recorder()->Snapshot();
  const fw::ReplayReadResult read = fw::ReadReplay(bytes.data(), bytes.size());
  ASSERT_TRUE(read.replay) << read.error;
  std::vector<double> recorded;
  for (const fw::ReplayRecord& r : read.replay->records)
    if (r.kind == fw::ReplayRecord::Kind::Frame) recorded.insert(recorded.end(), r.count, r.dt);
  EXPECT_EQ(recorded, std::vector<double>(std::begin(played), std::end(played)));
  EXPECT_EQ(app::ImplausibleRun(*read.replay, {}), "");
}

TEST(FrameTime, AReplaysFramesPlayAsRecorded) {
  test_support::TempFolder folder;
  fw::Replay replay;
  {
    app::GameWorld live(MatchOptions(folder), true);
    std::string error;
    ASSERT_TRUE(live.Start(error)) << error;
    live.Frame(1.0 / 60);
    const std::vector<std::uint8_t> bytes = live.recorder()->Snapshot();
    replay = *fw::ReadReplay(bytes.data(), bytes.size()).replay;
  }
  // A file from before the shortest frame was kept: its frame plays as it is.
  for (fw::ReplayRecord& r : replay.records)
    if (r.kind == fw::ReplayRecord::Kind::Frame) r.dt = 0.0004;
  app::GameWorld world(MatchOptions(folder), true, nullptr, &replay);
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  world.Frame(0.0004);
  EXPECT_EQ(world.engine().clock().unscaledDeltaTime(), 0.0004f);
}

}  // namespace
