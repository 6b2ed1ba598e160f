// The same behaviour from every store: SQLite in memory and in a file, and
// PostgreSQL when the test services provide one.
#include <gtest/gtest.h>

#include "server/service_error.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "test_stores.h"

namespace server {
namespace {

using testing::Backend;

class StoreTest : public testing::BackendTest {
 protected:
  void Player(const std::string& id, const std::optional<std::string>& name = std::nullopt) {
    ASSERT_TRUE(store_->InsertPlayer(id, "hash-" + id, 1));
    if (name) {
      ASSERT_TRUE(store_->SetDisplayName(id, *name));
    }
  }
};

TEST_P(StoreTest, KeepsEachPlayersBestValue) {
  Player("a");
  store_->ApplyScores({{"a", "S", 500, 10}});
  store_->ApplyScores({{"a", "S", 300, 11}});
  store_->ApplyScores({{"a", "S", 700, 12}, {"a", "S", 600, 13}});
  auto top = store_->Top("S", 0, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 700);
}

TEST_P(StoreTest, RanksHighestFirstAndTiesByEarlierAchievement) {
  for (auto id : {"early", "late", "best", "low"}) Player(id);
  store_->ApplyScores({{"late", "S", 100, 30}, {"early", "S", 100, 20}, {"best", "S", 900, 40}, {"low", "S", 0, 10}});
  // An equal value later does not move "early" behind "late".
  store_->ApplyScores({{"early", "S", 100, 50}});
  auto top = store_->Top("S", 0, 10);
  ASSERT_EQ(top.size(), 4u);
  const char* expected[] = {"best", "early", "late", "low"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(top[i].player_id, expected[i]);
    EXPECT_EQ(top[i].position, i);
  }
  auto page = store_->Top("S", 2, 10);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].player_id, "late");
  EXPECT_EQ(page[0].position, 2);
}

TEST_P(StoreTest, StatisticsAreSeparateBoards) {
  Player("a");
  store_->ApplyScores({{"a", "One", 5, 1}, {"a", "Two", 9, 2}});
  EXPECT_EQ(store_->Top("One", 0, 10).at(0).value, 5);
  EXPECT_EQ(store_->Top("Two", 0, 10).at(0).value, 9);
  EXPECT_TRUE(store_->Top("Three", 0, 10).empty());
}

TEST_P(StoreTest, NamesThatLookLikeSqlAreStoredAsText) {
  const std::string name = "x'); DROP TABLE kb_players;--";
  Player("a", name);
  Player("b");
  store_->ApplyScores({{"a", "S", 2, 1}, {"b", "S", 1, 2}});
  auto top = store_->Top("S", 0, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].display_name, name);
  EXPECT_EQ(top[1].display_name, std::nullopt);
  EXPECT_TRUE(store_->FindPlayer("b").has_value());
}

TEST_P(StoreTest, AccountsAreFoundByHashAndCreatedOnce) {
  EXPECT_TRUE(store_->InsertPlayer("p1", "h", 1));
  EXPECT_FALSE(store_->InsertPlayer("p2", "h", 2));
  auto found = store_->FindByCustomIdHash("h");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->player_id, "p1");
  EXPECT_FALSE(store_->FindByCustomIdHash("other"));
  EXPECT_FALSE(store_->SetDisplayName("nobody", "x"));
}

TEST_P(StoreTest, ConcurrentInsertsWithOneHashMakeOneAccount) {
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      if (store_->InsertPlayer(testing::Numbered("p", i), "same", i)) ++created;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(created.load(), 1);
}

TEST_P(StoreTest, AScoreForAMissingAccountIsRefusedAndNothingOfItsBatchStored) {
  Player("real");
  try {
    store_->ApplyScores({{"real", "S", 10, 1}, {"ghost", "S", 20, 2}});
    ADD_FAILURE() << "a score without an account was stored";
  } catch (const ServiceError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kNotFound);
  }
  EXPECT_TRUE(store_->Top("S", 0, 10).empty());  // one transaction: the real row is not half-written either
  store_->ApplyScores({{"real", "S", 10, 1}});
  EXPECT_EQ(store_->Top("S", 0, 10).size(), 1u);
}

TEST_P(StoreTest, ABatchWithOnePlayerTwiceKeepsTheBestAndTheEarlierOfEqualOnes) {
  Player("a");
  Player("b");
  store_->ApplyScores({{"a", "S", 5, 1}, {"b", "S", 7, 2}, {"a", "S", 9, 3}, {"b", "S", 7, 4}, {"a", "S", 2, 5}});
  auto top = store_->Top("S", 0, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].player_id, "a");
  EXPECT_EQ(top[0].value, 9);
  EXPECT_EQ(top[1].value, 7);
  Player("c");
  store_->ApplyScores({{"c", "S", 7, 3}});  // achieved after b's first 7, before its second
  EXPECT_EQ(store_->Top("S", 0, 10)[1].player_id, "b");
}

// Writers that commit side by side may store one player's scores in another
// order than they were achieved: the row kept must not depend on that order.
TEST_P(StoreTest, TheRowKeptDoesNotDependOnTheOrderOfCommits) {
  struct Case {
    const char* name;
    std::vector<std::vector<ScoreWrite>> batches;  // committed one after another
    int value;
    std::int64_t achieved_at;
  };
  const std::vector<Case> cases = {
      {"equal, the earlier committed last", {{{"a", "S", 7, 50}}, {{"a", "S", 7, 30}}}, 7, 30},
      {"equal, the earlier committed first", {{{"a", "S", 7, 30}}, {{"a", "S", 7, 50}}}, 7, 30},
      {"equal in one batch, the later first", {{{"a", "S", 7, 50}, {"a", "S", 7, 30}}}, 7, 30},
      {"better but later, committed first", {{{"a", "S", 9, 60}}, {{"a", "S", 7, 30}}}, 9, 60},
  };
  Player("a");
  Player("b");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string statistic = "S" + std::to_string(i);
    for (auto batch : cases[i].batches) {
      for (auto& w : batch) w.statistic = statistic;
      store_->ApplyScores(batch);
    }
    // b's equal value between the two times shows which time was kept.
    store_->ApplyScores({{"b", statistic, cases[i].value, 40}});
    const auto top = store_->Top(statistic, 0, 10);
    ASSERT_EQ(top.size(), 2u) << cases[i].name;
    EXPECT_EQ(top[0].value, cases[i].value) << cases[i].name;
    EXPECT_EQ(top[0].player_id, cases[i].achieved_at < 40 ? "a" : "b") << cases[i].name;
  }
}

TEST_P(StoreTest, TopQueryWalksTheIndexWithoutSorting) {
  std::string plan;
  if (auto* s = dynamic_cast<SqliteStore*>(store_.get())) {
    plan = s->ExplainTop();
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    EXPECT_NE(plan.find("kb_scores_rank"), std::string::npos) << plan;
  } else if (auto* p = dynamic_cast<PostgresStore*>(store_.get())) {
    plan = p->ExplainTop();
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
    EXPECT_NE(plan.find("kb_scores_rank"), std::string::npos) << plan;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest,
                         ::testing::Values(Backend::kSqliteMemory, Backend::kSqliteFile, Backend::kPostgres),
                         testing::BackendName);

TEST(PostgresSql, PlaceholdersAreNumberedInOrder) {
  EXPECT_EQ(NumberPlaceholders("a = ? AND b = ? LIMIT ?"), "a = $1 AND b = $2 LIMIT $3");
}

TEST(SqliteStoreFile, ANewDatabaseIsReadableByItsOwnerOnly) {
  test_support::TempFolder folder;
  const auto& dir = folder.path();
  const auto file = dir / "lb.sqlite3";
  {
    SqliteStore store(file.string());
    store.InsertPlayer("p", "h", 1);
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
      const auto perms = std::filesystem::status(f.path()).permissions();
      EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                std::filesystem::perms::none)
          << f.path();
    }
  }
}

TEST(SqliteStoreFile, ReopeningKeepsDataAndSchema) {
  test_support::TempFolder folder;
  const std::string file = (folder / "lb.sqlite3").string();
  {
    SqliteStore s(file);
    ASSERT_TRUE(s.InsertPlayer("a", "h", 1));
    s.ApplyScores({{"a", "S", 42, 1}});
  }
  {
    SqliteStore s(file);
    EXPECT_EQ(s.Top("S", 0, 10).at(0).value, 42);
  }
}

// A writer that never pauses and readers that never stop leave SQLite no
// moment of its own to start its log over; the store makes one, so the log
// stays near its limit instead of growing with every commit.
TEST(SqliteStoreFile, TheLogStartsOverUnderEndlessWritesAndReads) {
  test_support::TempFolder folder;
  const std::string file = (folder / "lb.sqlite3").string();
  WalLimits limits;
  limits.copy_every_bytes = 128 << 10;
  limits.restart_bytes = 1 << 20;
  limits.min_hold_gap = std::chrono::milliseconds(5);
  SqliteStore store(file, 4, limits);
  constexpr int kPlayers = 2000;
  for (int p = 0; p < kPlayers; ++p) ASSERT_TRUE(store.InsertPlayer(testing::Numbered("p", p), testing::Numbered("h", p), 1));

  std::atomic<bool> writing{true};
  std::atomic<int> read_failures{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r)
    readers.emplace_back([&] {
      while (writing) {
        try {
          store.Top("S", 0, 10);
        } catch (...) {
          ++read_failures;
        }
      }
    });
  // The writer never pauses, so the log starts over only if the checkpoint
  // thread holds it back for a moment. How soon that happens depends on the
  // disk and the cores, so the writes go on until it has happened twice; the
  // batch cap (about 120 MB of log) only stops a design that never restarts.
  // Every write raises its player's value, so each one changes its row and
  // both of its index entries.
  constexpr int kMostBatches = 3000;
  int value = 0;
  int batches = 0;
  const auto write_batch = [&] {
    std::vector<ScoreWrite> writes;
    for (int i = 0; i < 32; ++i) {
      ++value;
      writes.push_back({testing::Numbered("p", (batches * 32 + i) * 7 % kPlayers), "S", value, value});
    }
    store.ApplyScores(writes);
    ++batches;
  };
  // The players' own rows may already have started the log over.
  const std::int64_t restarts_before = store.LogRestarts();
  do write_batch();
  while (batches < kMostBatches && store.LogRestarts() < restarts_before + 2);
  writing = false;
  for (auto& t : readers) t.join();

  EXPECT_GE(store.LogRestarts(), restarts_before + 2) << "the log never started over in " << batches << " batches";
  EXPECT_EQ(read_failures, 0);
  const auto top = store.Top("S", 0, 1);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, value);
}

}  // namespace
}  // namespace server

namespace server {
namespace {

// Connections the database dropped (a restart, a failover) are replaced by
// themselves: at most the call that finds one dead fails, as unavailable.
TEST(PostgresStoreRecovery, DroppedConnectionsAreReplaced) {
  const char* url = std::getenv("KESTRUMBLE_TEST_PG");
  if (!url || !*url) KESTRUMBLE_WITHOUT_POSTGRES("KESTRUMBLE_TEST_PG is not set: no PostgreSQL server to test against");
  // Named, so that only this test's connections are cut, not those of tests running beside it.
  const std::string app = testing::Numbered("kbrecovery_", static_cast<int>(::getpid()));
  PostgresStore store(testing::FreshPostgresSchema(url) + "&application_name=" + app, 2);
  ASSERT_TRUE(store.InsertPlayer("a", "h", 1));
  store.ApplyScores({{"a", "S", 3, 1}});
  ASSERT_EQ(store.Top("S", 0, 10).size(), 1u);

  PGconn* admin = PQconnectdb(url);
  ASSERT_EQ(PQstatus(admin), CONNECTION_OK);
  const std::string kill = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + app + "'";
  PGresult* killed = PQexec(admin, kill.c_str());
  EXPECT_GE(PQntuples(killed), 1);
  PQclear(killed);
  PQfinish(admin);

  int failures = 0;
  bool recovered = false;
  for (int attempt = 0; attempt < 4 && !recovered; ++attempt) {
    try {
      recovered = store.Top("S", 0, 10).size() == 1;
    } catch (const StoreUnavailable&) {
      ++failures;
    }
  }
  EXPECT_TRUE(recovered);
  EXPECT_LE(failures, 2);  // one per pooled connection at most
}

}  // namespace
}  // namespace server
