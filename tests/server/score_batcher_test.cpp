#include "server/score_batcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server/sqlite_store.h"

namespace server {
namespace {

// Many players submitting at once through one or several writers: every
// submission is stored once it returns, each player keeps its best, and a
// bad submission fails alone.
TEST(ScoreBatcher, EverySubmissionIsCommittedBeforeItReturnsWithAnyNumberOfWriters) {
  for (int writers : {1, 3}) {
    SqliteStore store(":memory:");
    constexpr int kPlayers = 24, kRounds = 20;
    for (int p = 0; p < kPlayers; ++p) store.InsertPlayer("p" + std::to_string(p), "h" + std::to_string(p), 1);
    std::atomic<int> observed{0};
    {
      ScoreBatcher batcher(
          store, [&](const std::vector<ScoreWrite>& w) { observed += static_cast<int>(w.size()); }, 16, writers);
      std::vector<std::thread> threads;
      for (int p = 0; p < kPlayers; ++p)
        threads.emplace_back([&, p] {
          for (int r = 1; r <= kRounds; ++r) {
            batcher.Submit({{"p" + std::to_string(p), "S", p * 100 + r, p * 1000 + r}});
            // Committed on return: the value is there already.
            const auto top = store.Top("S", 0, kPlayers);
            bool seen = false;
            for (const auto& e : top) seen = seen || (e.player_id == "p" + std::to_string(p) && e.value >= p * 100 + r);
            EXPECT_TRUE(seen) << "writers " << writers;
          }
        });
      EXPECT_THROW(batcher.Submit({{"nobody", "S", 5, 1}}), ServiceError);
      for (auto& t : threads) t.join();
    }
    const auto top = store.Top("S", 0, kPlayers + 1);
    ASSERT_EQ(top.size(), static_cast<std::size_t>(kPlayers)) << "writers " << writers;
    for (const auto& e : top) EXPECT_EQ(e.value % 100, kRounds) << e.player_id;
    EXPECT_EQ(observed, kPlayers * kRounds);
  }
}

}  // namespace
}  // namespace server
