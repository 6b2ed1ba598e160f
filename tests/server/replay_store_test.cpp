// Verified scores with their replays, the same from every store: one replay
// per entry (the best's), a run belongs to the first player it was verified
// for, and the bytes come back exactly.
#include <gtest/gtest.h>

#include "test_stores.h"

namespace server {
namespace {

using testing::Backend;

class ReplayStoreTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (!store_) return;
    for (const char* id : {"ana", "bea"}) ASSERT_TRUE(store_->InsertPlayer(id, std::string("hash-") + id, 1));
  }
  VerifiedWriteResult Write(const std::string& player, int value, const std::string& replay_id, const std::string& run,
                            const std::string& bytes) {
    return store_->ApplyVerifiedScore({{player, "S", value, ++clock_}, replay_id, run, bytes});
  }
  std::optional<std::string> ReplayOnBoard(const std::string& player) {
    for (const auto& e : store_->Top("S", 0, 10))
      if (e.player_id == player) return e.replay_id;
    return std::nullopt;
  }
  std::int64_t clock_ = 0;
};

// Every byte value, NUL among them, as a compressed file has them.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s + std::string("\0\0tail", 6);
}

TEST_P(ReplayStoreTest, OnlyTheBestRunsReplayIsKeptAndServedByteForByte) {
  EXPECT_EQ(Write("ana", 500, "aaaa000000000001", "run1", AllBytes()), VerifiedWriteResult::kNewBest);
  EXPECT_EQ(ReplayOnBoard("ana"), "aaaa000000000001");
  EXPECT_EQ(store_->ReplayBytes("aaaa000000000001"), AllBytes());

  // A lower run changes nothing: the best's replay stays.
  EXPECT_EQ(Write("ana", 300, "aaaa000000000002", "run2", "lower"), VerifiedWriteResult::kNotBetter);
  EXPECT_EQ(ReplayOnBoard("ana"), "aaaa000000000001");
  EXPECT_EQ(store_->ReplayBytes("aaaa000000000002"), std::nullopt);

  // A new best replaces the old replay in the same write.
  EXPECT_EQ(Write("ana", 900, "aaaa000000000003", "run3", "best"), VerifiedWriteResult::kNewBest);
  EXPECT_EQ(ReplayOnBoard("ana"), "aaaa000000000003");
  EXPECT_EQ(store_->ReplayBytes("aaaa000000000003"), "best");
  EXPECT_EQ(store_->ReplayBytes("aaaa000000000001"), std::nullopt) << "the superseded replay is gone";
  auto top = store_->Top("S", 0, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 900);
}

TEST_P(ReplayStoreTest, ARunVerifiedForOnePlayerIsRefusedForAnother) {
  ASSERT_EQ(Write("ana", 500, "aaaa000000000001", "run1", "ana's"), VerifiedWriteResult::kNewBest);
  ASSERT_EQ(Write("ana", 800, "aaaa000000000002", "run2", "ana's best"), VerifiedWriteResult::kNewBest);
  // The current best's run and an older, superseded one: neither is Bea's.
  for (const char* run : {"run2", "run1"}) {
    EXPECT_EQ(Write("bea", 900, "bbbb000000000001", run, "stolen"), VerifiedWriteResult::kAnotherPlayers) << run;
    EXPECT_EQ(ReplayOnBoard("bea"), std::nullopt) << run;
    EXPECT_EQ(store_->ReplayBytes("bbbb000000000001"), std::nullopt) << run;
  }
  EXPECT_EQ(store_->Top("S", 0, 10).size(), 1u) << "nothing of the refused writes was stored";
  // The owner may send the same run again (a retried upload).
  EXPECT_EQ(Write("ana", 800, "aaaa000000000003", "run2", "ana's best"), VerifiedWriteResult::kNotBetter);
  // And Bea's own run is hers.
  EXPECT_EQ(Write("bea", 100, "bbbb000000000002", "run9", "bea's"), VerifiedWriteResult::kNewBest);
}

TEST_P(ReplayStoreTest, ARowRaisedWithoutAReplayShowsNone) {
  // A server that also takes plain scores: the replay no longer made the shown value.
  ASSERT_EQ(Write("ana", 500, "aaaa000000000001", "run1", "r"), VerifiedWriteResult::kNewBest);
  store_->ApplyScores({{"ana", "S", 700, ++clock_}});
  EXPECT_EQ(ReplayOnBoard("ana"), std::nullopt);
  store_->ApplyScores({{"bea", "S", 50, ++clock_}});
  EXPECT_EQ(ReplayOnBoard("bea"), std::nullopt);
}

TEST_P(ReplayStoreTest, AVerifiedScoreForAMissingAccountIsRefused) {
  EXPECT_THROW(Write("nobody", 500, "cccc000000000001", "run1", "r"), ServiceError);
  EXPECT_EQ(store_->ReplayBytes("cccc000000000001"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReplayStoreTest,
                         ::testing::Values(Backend::kSqliteMemory, Backend::kSqliteFile, Backend::kPostgres),
                         testing::BackendName);

}  // namespace
}  // namespace server
