// The recording fake the game's tests use: it must behave like the real
// client where the game can tell (results only through the queue, in the
// order the test completes them).
#include "framework/services/leaderboard_fake_client.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Op = FakeLeaderboardClient::Operation;

TEST(FakeLeaderboardClient, RecordsCallsAndDeliversOnlyThroughTheQueue) {
  MainThreadQueue queue;
  FakeLeaderboardClient fake(queue);
  std::vector<std::string> log;
  fake.LoginWithCustomId({"device", true, true}, [&](const LeaderboardLoginResult& r) { log.push_back("login " + r.player_id); },
                         [&](const LeaderboardError&) { log.push_back("login error"); });
  fake.UpdateStatistics({{"KestrumbleScore", 0}}, [&](const LeaderboardStatisticsResult&) { log.push_back("stats"); },
                        [&](const LeaderboardError& e) { log.push_back(e.Report()); });
  fake.GetLeaderboard({"KestrumbleScore", 0, 10},
                      [&](const LeaderboardResult& r) { log.push_back("rows " + std::to_string(r.entries.size())); },
                      [&](const LeaderboardError&) { log.push_back("board error"); });

  ASSERT_EQ(fake.calls().size(), 3u);
  EXPECT_EQ(fake.calls()[0].login.custom_id, "device");
  EXPECT_TRUE(fake.calls()[0].login.create_account);
  EXPECT_EQ(fake.calls()[1].statistics.at(0).value, 0);
  EXPECT_EQ(fake.calls()[2].leaderboard.max_count, 10);

  // Completed out of order, as a real service may answer.
  EXPECT_TRUE(fake.CompleteLeaderboard({{{0, std::nullopt, "p9", 40}}}));
  EXPECT_TRUE(fake.Fail(Op::kUpdateStatistics, {"", 503, "unavailable", "later"}));
  EXPECT_TRUE(fake.CompleteLogin({"p1", true, std::nullopt}));
  EXPECT_TRUE(log.empty());
  queue.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"rows 1", "UpdateStatistics failed: HTTP 503 (unavailable): later",
                                           "login p1"}));
  EXPECT_EQ(fake.Pending().size(), 0u);
  EXPECT_FALSE(fake.CompleteLogin({}));  // nothing left to complete
  EXPECT_EQ(fake.calls().size(), 3u);    // history stays
}

TEST(FakeLeaderboardClient, CompletesTheOldestPendingCallOfAKind) {
  MainThreadQueue queue;
  FakeLeaderboardClient fake(queue);
  std::vector<std::string> names;
  for (const char* n : {"first", "second"})
    fake.UpdateDisplayName(n, [&](const LeaderboardDisplayNameResult& r) { names.push_back(r.display_name); }, {});
  EXPECT_EQ(fake.PendingCount(Op::kUpdateDisplayName), 2u);
  EXPECT_TRUE(fake.CompleteDisplayName());
  queue.Drain();
  EXPECT_EQ(names, std::vector<std::string>{"first"});
  EXPECT_EQ(fake.PendingCount(Op::kUpdateDisplayName), 1u);
  EXPECT_EQ(fake.Pending().at(0).display_name, "second");
}

}  // namespace
}  // namespace fw
