// Watching a row of the game's own table: the row offers "watch" only when
// the board keeps its run and the program can show replays; the action
// fetches the bytes through the transport and hands them to the program,
// which plays them in a world of their own.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_world.h"
#include "app/replay_playback.h"
#include "app/replay_recorder.h"
#include "framework/replay/replay_writer.h"
#include "framework/runtime/game_object.h"
#include "framework/ui/button.h"
#include "match_flow/LeaderboardManager.h"
#include "tests/support/fake_transport.h"
#include "tests/support/game_options.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr char kReplayId[] = "00112233aabbccdd";

app::Options BaseOptions(const test_support::TempFolder& folder, const char* scene) {
  return test_support::OfflineRun(scene, folder / "data", 5);
}

// A board of two rows, the first with a replay, answering in the test's process.
std::unique_ptr<test_support::FakeTransport> BoardWithAReplay(std::vector<std::uint8_t> replay) {
  auto board = std::make_unique<test_support::FakeTransport>(/*needsNetwork=*/false);
  board->getLeaderboard = [](const fw::LeaderboardRequest&) {
    fw::LeaderboardResult r;
    r.entries.push_back({0, "Ana", "a", 900, kReplayId});
    r.entries.push_back({1, "Bea", "b", 500, std::nullopt});
    return r;
  };
  board->fetchReplay = [replay = std::move(replay)](const std::string& id) {
    using Outcome = fw::LeaderboardOutcome<std::vector<std::uint8_t>>;
    if (id != kReplayId) return Outcome{fw::LeaderboardError{"FetchReplay", 404, "not_found", "no such replay"}};
    return Outcome{replay};
  };
  return board;
}

// A short run of the bot, as the board would keep it.
std::vector<std::uint8_t> RecordARun(const test_support::TempFolder& folder) {
  app::Options o = BaseOptions(folder, "Juego");
  o.dataDir = folder / "recording";
  o.bot = true;
  app::GameWorld world(o, true);
  std::string error;
  EXPECT_TRUE(world.Start(error)) << error;
  for (int i = 0; i < 5 * 60; ++i) world.Frame(1.0 / 60);
  return world.recorder()->Snapshot();
}

// The rows' watch buttons, in row order, once the table has been fetched.
std::vector<fw::Button*> FetchTheTable(app::GameWorld& world) {
  for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
  LeaderboardManager::Instance()->GetLeaderBoard();
  world.WaitForServices();
  for (int i = 0; i < 2; ++i) world.Frame(1.0 / 60);
  std::vector<fw::Button*> buttons;
  if (fw::GameObject* rows = world.engine().Find("Canvas/LeaderBoard/Filas"))
    for (auto& row : rows->children())
      if (!row->destroyRequested())
        if (auto* b = row->GetComponentInChildren<fw::Button>()) buttons.push_back(b);
  return buttons;
}

TEST(WatchARow, TheRowsWatchFetchesItsReplayAndTheWindowPlaysIt) {
  test_support::TempFolder folder;
  const std::vector<std::uint8_t> recorded = RecordARun(folder);
  ASSERT_FALSE(recorded.empty());

  std::vector<std::uint8_t> toWatch;
  {
    auto board = BoardWithAReplay(recorded);
    test_support::FakeTransport* transport = board.get();
    app::GameWorld world(BaseOptions(folder, "Juego"), true, std::move(board));
    world.AcceptReplaysToWatch();
    std::string error;
    ASSERT_TRUE(world.Start(error)) << error;
    const std::vector<fw::Button*> buttons = FetchTheTable(world);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0]->gameObject().activeSelf()) << "the row with a replay offers watching";
    EXPECT_FALSE(buttons[1]->gameObject().activeSelf()) << "the row without one does not";

    ASSERT_TRUE(buttons[0]->Click());
    world.WaitForServices();
    world.Frame(1.0 / 60);
    EXPECT_EQ(transport->callsOf(test_support::FakeTransport::Kind::kFetchReplay), std::vector<std::string>{kReplayId});
    auto taken = world.TakeReplayToWatch();
    ASSERT_TRUE(taken) << "the fetched replay did not reach the program";
    toWatch = std::move(*taken);
    EXPECT_FALSE(world.TakeReplayToWatch()) << "a replay is handed over once";
  }
  EXPECT_EQ(toWatch, recorded);

  // What the window does with it once the live world is gone: a world of its own plays it to its end.
  app::Options o = BaseOptions(folder, "Juego");
  app::WatchableReplay watchable = app::LoadWatchableReplay(toWatch, "the board's replay", o.assetsDir);
  ASSERT_TRUE(watchable.replay) << watchable.error;
  const fw::Replay& replay = *watchable.replay;
  app::GameWorld world(o, true, nullptr, &replay);
  ASSERT_EQ(world.simulationDigest(), replay.header.simulation);
  std::string error;
  app::ReplayPlayback playback(replay, world);
  ASSERT_TRUE(playback.Start(error)) << error;
  while (playback.Step()) {
  }
  EXPECT_FALSE(playback.divergence()) << *playback.divergence();
  EXPECT_EQ(playback.framesPlayed(), playback.totalFrames());
  EXPECT_GT(playback.totalFrames(), 5u * 60 - 5);
}

TEST(WatchARow, WithoutAProgramThatShowsReplaysNoRowOffersWatching) {
  test_support::TempFolder folder;
  app::GameWorld world(BaseOptions(folder, "Juego"), true, BoardWithAReplay({}));
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  const std::vector<fw::Button*> buttons = FetchTheTable(world);
  ASSERT_EQ(buttons.size(), 2u);
  for (fw::Button* b : buttons) EXPECT_FALSE(b->gameObject().activeSelf());
}

// --watch ID: the same fetch as a row's button, by the id alone (the page's ?replay=ID).
TEST(WatchARow, AReplayAskedForByItsIdArrivesAsARowsWouldAndAnUnknownOneIsLogged) {
  test_support::TempFolder folder;
  app::GameWorld world(BaseOptions(folder, "Menu"), true, BoardWithAReplay({7, 8, 9}));
  std::vector<std::string> lines;
  world.log().AddObserver([&](std::string_view line) { lines.emplace_back(line); });
  world.AcceptReplaysToWatch();
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  auto fetch = [&](const std::string& id) {
    world.WatchBoardReplay(id);
    world.WaitForServices();
    world.Frame(1.0 / 60);
    return world.TakeReplayToWatch();
  };
  EXPECT_EQ(fetch(kReplayId), (std::vector<std::uint8_t>{7, 8, 9}));
  EXPECT_FALSE(fetch("ffffffffffffffff"));
  const bool logged = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("the board's replay cannot be watched") != std::string::npos && l.find("no such replay") != std::string::npos;
  });
  EXPECT_TRUE(logged) << "the missing replay is not in the log";
}

// A replay of another game version, as a board of another build would serve it.
std::vector<std::uint8_t> RecordedBy(const std::string& simulation) {
  fw::ReplayHeader header;
  header.simulation = simulation;
  header.scene = "Juego";
  std::string error;
  auto writer = fw::ReplayWriter::Create({}, header, error);
  writer->Frame(1.0 / 60);
  return writer->Snapshot();
}

TEST(WatchARow, AReplayThatCannotPlayHereIsRefusedWithItsReason) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"not a replay", {'K', 'R', 'P', 'L', 9, 1, 2, 3}, "the board's replay: "},
      {"another simulation", RecordedBy("0000000000000000-0000000000000000"), "another version of the game"},
  };
  for (const auto& c : cases) {
    app::WatchableReplay w = app::LoadWatchableReplay(c.bytes, "the board's replay", std::nullopt);
    EXPECT_FALSE(w.replay) << c.name;
    EXPECT_NE(w.error.find(c.reason), std::string::npos) << c.name << ": " << w.error;
  }
}

}  // namespace
