#include "server/score_batcher.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include "server/sqlite_store.h"
#include "test_stores.h"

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

// The callback form: each callback runs once, after its writes are readable,
// or with the failure of its own writes; a batcher being destroyed still
// commits and answers everything queued.
TEST(ScoreBatcher, SubmitAsyncCallsBackOnceAfterTheCommitAndDrainsOnDestruction) {
  SqliteStore store(":memory:");
  constexpr int kPlayers = 40;
  for (int p = 0; p < kPlayers; ++p) store.InsertPlayer("p" + std::to_string(p), "h" + std::to_string(p), 1);
  std::vector<int> calls(kPlayers + 1, 0);
  std::vector<bool> visible(kPlayers, false);
  ScoreBatcher::Failure unknown;
  {
    ScoreBatcher batcher(store, nullptr, 8, 1);
    for (int p = 0; p < kPlayers; ++p)
      batcher.SubmitAsync({{"p" + std::to_string(p), "S", 1000 + p, p}}, [&, p](const ScoreBatcher::Failure& f) {
        ++calls[p];  // one writer: no two callbacks at once
        EXPECT_EQ(f.kind, ScoreBatcher::Failure::Kind::kNone) << f.message;
        for (const auto& e : store.Top("S", 0, kPlayers))
          if (e.player_id == "p" + std::to_string(p)) visible[p] = e.value == 1000 + p;
      });
    batcher.SubmitAsync({{"nobody", "S", 5, 1}}, [&](const ScoreBatcher::Failure& f) {
      ++calls[kPlayers];
      unknown = f;
    });
  }  // destroyed at once: whatever is still queued is committed now
  for (int p = 0; p < kPlayers; ++p) {
    EXPECT_EQ(calls[p], 1) << p;
    EXPECT_TRUE(visible[p]) << "p" << p << " was answered before its score was readable";
  }
  EXPECT_EQ(calls[kPlayers], 1);
  EXPECT_EQ(unknown.kind, ScoreBatcher::Failure::Kind::kService) << "an account that does not exist";
  EXPECT_THROW(ScoreBatcher::Rethrow(unknown), ServiceError);
}

// Several writers committing batches that touch the same rows at once, in
// any order (on PostgreSQL as separate transactions that overlap): each
// player keeps the best value and, of equal ones, the earliest achieved.
class ScoreBatcherOnStore : public testing::BackendTest {};

TEST_P(ScoreBatcherOnStore, OverlappingCommitsOfTheSameRowsKeepEachPlayersBest) {
  constexpr int kPlayers = 12, kThreads = 8, kRounds = 8;
  for (int p = 0; p < kPlayers; ++p) store_->InsertPlayer(testing::Numbered("p", p), testing::Numbered("h", p), 1);
  std::atomic<std::int64_t> clock{1};
  std::mutex mutex;
  std::map<std::string, std::pair<int, std::int64_t>> best;  // player -> (value, -achieved_at)
  {
    ScoreBatcher batcher(*store_, nullptr, 16, 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        std::mt19937 random(static_cast<unsigned>(t));
        for (int r = 0; r < kRounds; ++r) {
          std::vector<ScoreWrite> writes;
          for (int p = 0; p < kPlayers; ++p)  // few values: many ties
            writes.push_back({testing::Numbered("p", p), "S", static_cast<int>(random() % 6), clock++});
          std::shuffle(writes.begin(), writes.end(), random);
          {
            std::lock_guard lock(mutex);
            for (const auto& w : writes) {
              auto& b = best.try_emplace(w.player_id, -1, 0).first->second;
              b = std::max(b, std::make_pair(static_cast<int>(w.value), -w.achieved_at));
            }
          }
          batcher.Submit(std::move(writes));
        }
      });
    for (auto& t : threads) t.join();
  }
  std::vector<std::tuple<int, std::int64_t, std::string>> expected;  // the board's order
  for (const auto& [player, b] : best) expected.emplace_back(-b.first, -b.second, player);
  std::sort(expected.begin(), expected.end());
  const auto top = store_->Top("S", 0, kPlayers + 1);
  ASSERT_EQ(top.size(), expected.size());
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].player_id, std::get<2>(expected[i])) << "at " << i;
    EXPECT_EQ(top[i].value, -std::get<0>(expected[i])) << "at " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreBatcherOnStore,
                         ::testing::Values(testing::Backend::kSqliteFile, testing::Backend::kPostgres),
                         testing::BackendName);

// A writer whose commit is slow must not hold up the next submission while
// another writer is free, even a submission of the same player: the free
// writer commits it alongside. Both answers still come after their commits.
TEST(ScoreBatcher, AFreeWriterCommitsWhileAnotherIsStillCommitting) {
  auto inner = std::make_unique<SqliteStore>(":memory:");
  inner->InsertPlayer("p", "h", 1);
  testing::SwitchableStore store(std::move(inner));
  test_support::Gate gate;
  store.hold_commits = &gate;
  std::atomic<int> answered{0};
  {
    ScoreBatcher batcher(store, nullptr, 16, 2);
    auto answer = [&](const ScoreBatcher::Failure& f) {
      EXPECT_EQ(f.kind, ScoreBatcher::Failure::Kind::kNone) << f.message;
      ++answered;
    };
    batcher.SubmitAsync({{"p", "S", 9, 20}}, answer);
    ASSERT_TRUE(gate.WaitForEntered(1));
    batcher.SubmitAsync({{"p", "S", 7, 10}}, answer);
    EXPECT_TRUE(gate.WaitForEntered(2)) << "the second submission waited for the first one's commit";
    EXPECT_EQ(answered, 0) << "answered before its commit";
    gate.Open();
  }
  EXPECT_EQ(answered, 2);
  store.hold_commits = nullptr;
  const auto top = store.Top("S", 0, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 9);
}

// A batch that one bad submission breaks is committed again one submission at
// a time: the others keep exactly their own writes (players, values, times),
// and only the bad one fails.
TEST(ScoreBatcher, ABrokenBatchIsRetriedPerSubmissionWithEachOnesOwnWrites) {
  auto inner = std::make_unique<SqliteStore>(":memory:");
  for (const char* p : {"p0", "player-one-longer-than-sso", "p2"}) inner->InsertPlayer(p, std::string("h") + p, 1);
  testing::SwitchableStore store(std::move(inner));
  test_support::Gate gate;
  store.hold_commits = &gate;
  std::vector<ScoreWrite> observed;
  std::mutex observed_mutex;
  std::map<std::string, ScoreBatcher::Failure::Kind> outcome;
  std::mutex outcome_mutex;
  {
    ScoreBatcher batcher(
        store,
        [&](const std::vector<ScoreWrite>& w) {
          std::lock_guard lock(observed_mutex);
          observed.insert(observed.end(), w.begin(), w.end());
        },
        16, 1);
    auto answer = [&](std::string who) {
      return [&, who](const ScoreBatcher::Failure& f) {
        std::lock_guard lock(outcome_mutex);
        outcome[who] = f.kind;
      };
    };
    batcher.SubmitAsync({{"p0", "S", 1, 1}}, answer("p0"));
    ASSERT_TRUE(gate.WaitForEntered(1));
    // Queued behind the held commit, so the next one takes all three at once.
    batcher.SubmitAsync({{"player-one-longer-than-sso", "S", 11, 2}}, answer("one"));
    batcher.SubmitAsync({{"nobody", "S", 5, 3}}, answer("nobody"));
    batcher.SubmitAsync({{"p2", "S", 22, 4}, {"p2", "T", 23, 5}}, answer("p2"));
    gate.Open();
  }
  using Kind = ScoreBatcher::Failure::Kind;
  EXPECT_EQ(outcome, (std::map<std::string, Kind>{{"nobody", Kind::kService}, {"one", Kind::kNone},
                                                  {"p0", Kind::kNone}, {"p2", Kind::kNone}}));
  store.hold_commits = nullptr;
  const auto s = store.Top("S", 0, 10);
  std::map<std::string, int> board;
  for (const auto& e : s) board[e.player_id] = e.value;
  EXPECT_EQ(board, (std::map<std::string, int>{{"p0", 1}, {"p2", 22}, {"player-one-longer-than-sso", 11}}));
  ASSERT_EQ(store.Top("T", 0, 10).size(), 1u);
  EXPECT_EQ(store.Top("T", 0, 10)[0].value, 23);
  std::vector<std::tuple<std::string, std::string, int, std::int64_t>> seen;
  for (const auto& w : observed) seen.emplace_back(w.player_id, w.statistic, w.value, w.achieved_at);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::tuple<std::string, std::string, int, std::int64_t>>{
                      {"p0", "S", 1, 1}, {"p2", "S", 22, 4}, {"p2", "T", 23, 5}, {"player-one-longer-than-sso", "S", 11, 2}}));
}

}  // namespace
}  // namespace server
