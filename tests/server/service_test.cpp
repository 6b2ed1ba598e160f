// The service core over a real store: accounts, names, best values, the
// in-memory top and what an unreachable database looks like.
#include "server/service.h"

#include <gtest/gtest.h>

#include <thread>

#include "server/service_error.h"
#include "test_stores.h"

namespace server {
namespace {

using testing::Backend;

// Runs f and returns the kind of the ServiceError it throws. Any other exception passes through
// and fails the test. If nothing is thrown, a failure is recorded first, and kInternal is returned
// only because the caller needs a value.
ErrorKind KindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ServiceError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no ServiceError thrown";
  return ErrorKind::kInternal;
}

// Each test gets a new service over a fresh store of the backend under test. The service reaches
// that store through a SwitchableStore, which lets a test make the database unreachable halfway
// through.
class ServiceTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    auto store = testing::FreshStore(GetParam(), scratch_);
    // No store comes back when the PostgreSQL backend has no server to run against.
    if (!store) {
      KESTRUMBLE_WITHOUT_POSTGRES("KESTRUMBLE_TEST_PG is not set: no PostgreSQL server to test against");
    }
    auto switchable = std::make_unique<testing::SwitchableStore>(std::move(store));
    // The pointer is taken before the move below hands ownership to the service, so it is valid
    // only while service_ lives.
    store_ = switchable.get();
    ServiceOptions options;
    options.cache_ttl = std::chrono::hours(1);  // only invalidation may refresh the board here
    service_ = std::make_unique<Service>(std::move(switchable), TicketSigner(std::string(32, 'k')), options);
  }
  // The second argument lets the login create the account, and the third, off here, asks for the
  // profile in the answer.
  std::string NewPlayer(const std::string& custom_id) {
    return service_->LoginWithCustomId(custom_id, true, false).player_id;
  }
  // Reads through the service and not from the store, so a stale cached board would show up in the
  // tests.
  std::vector<BoardEntry> Top(int max = 10) { return service_->GetLeaderboard("KestrumbleScore", 0, max); }
  void Submit(const std::string& player, std::int64_t value) {
    service_->UpdateStatistics(player, {{"KestrumbleScore", value}});
  }

  test_support::TempFolder scratch_;  // first: it outlives the service's store
  testing::SwitchableStore* store_ = nullptr;
  std::unique_ptr<Service> service_;
};

TEST_P(ServiceTest, FirstLoginCreatesTheAccountAndLaterOnesFindIt) {
  auto first = service_->LoginWithCustomId("device-1", true, true);
  EXPECT_TRUE(first.newly_created);
  ASSERT_TRUE(first.profile);
  EXPECT_EQ(first.profile->player_id, first.player_id);
  EXPECT_EQ(first.profile->display_name, std::nullopt);
  EXPECT_EQ(service_->Authenticate(first.session_ticket), first.player_id);

  // With creation off, the login can succeed only by finding the account made above.
  auto again = service_->LoginWithCustomId("device-1", false, false);
  EXPECT_FALSE(again.newly_created);
  EXPECT_EQ(again.player_id, first.player_id);
  EXPECT_FALSE(again.profile);
  // The identifier is a credential: the player id must not be derived from it.
  EXPECT_EQ(first.player_id.find("device"), std::string::npos);
}

TEST_P(ServiceTest, UnknownAccountWithoutCreateIsNotFound) {
  EXPECT_EQ(KindOf([&] { service_->LoginWithCustomId("nobody", false, false); }), ErrorKind::kNotFound);
  EXPECT_EQ(KindOf([&] { service_->LoginWithCustomId("", true, false); }), ErrorKind::kInvalidRequest);
}

TEST_P(ServiceTest, ConcurrentFirstLoginsGiveOneAccount) {
  // Each thread writes to its own element, so the vector needs no lock as long as it is not
  // resized while they run. The counter is shared by all threads and is therefore atomic.
  std::vector<std::string> ids(12);
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (auto& id : ids)
    threads.emplace_back([&] {
      auto out = service_->LoginWithCustomId("same-device", true, false);
      id = out.player_id;
      if (out.newly_created) ++created;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(created.load(), 1);
  for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
}

TEST_P(ServiceTest, RefusedValuesAndNamesChangeNothing) {
  const auto p = NewPlayer("d");
  Submit(p, 10);
  service_->UpdateDisplayName(p, "Ana");
  EXPECT_EQ(KindOf([&] { service_->UpdateDisplayName(p, ""); }), ErrorKind::kInvalidRequest);
  EXPECT_EQ(KindOf([&] { service_->UpdateDisplayName(p, std::string(26, 'x')); }), ErrorKind::kInvalidRequest);
  EXPECT_EQ(KindOf([&] { Submit(p, -5); }), ErrorKind::kInvalidRequest);
  // 1LL << 31 is 2147483648, one more than a signed 32-bit integer can hold.
  EXPECT_EQ(KindOf([&] { Submit(p, 1LL << 31); }), ErrorKind::kInvalidRequest);
  EXPECT_EQ(KindOf([&] { service_->UpdateStatistics(p, {}); }), ErrorKind::kInvalidRequest);
  // One bad entry refuses the whole update, so nothing of it is stored.
  EXPECT_EQ(KindOf([&] { service_->UpdateStatistics(p, {{"KestrumbleScore", 99}, {"bad name", 1}}); }),
            ErrorKind::kInvalidRequest);
  // One entry too many: a request for 100 is accepted, as the paging in a later test shows.
  EXPECT_EQ(KindOf([&] { service_->GetLeaderboard("KestrumbleScore", 0, 101); }), ErrorKind::kInvalidRequest);
  EXPECT_EQ(KindOf([&] { service_->GetLeaderboard("KestrumbleScore", -1, 10); }), ErrorKind::kInvalidRequest);
  // The refused update held a valid 99, which would have beaten 10, so a partly stored update
  // would be visible here.
  auto top = Top();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 10);
  EXPECT_EQ(top[0].display_name, "Ana");
}

// The cache lives for an hour in this fixture, so each change below is seen only if the write
// itself updates or drops the cached board.
TEST_P(ServiceTest, CachedTopFollowsSubmissionsAndNames) {
  const auto a = NewPlayer("a");
  const auto b = NewPlayer("b");
  Submit(a, 100);
  ASSERT_EQ(Top().size(), 1u);  // the board is now cached
  Submit(b, 50);
  ASSERT_EQ(Top().size(), 2u);
  Submit(b, 150);
  EXPECT_EQ(Top()[0].player_id, b);
  service_->UpdateDisplayName(a, "Zoe");
  // Names are part of the cached entries, so a rename has to reach the cache just as a score does.
  EXPECT_EQ(Top()[1].display_name, "Zoe");
  Submit(a, 150);  // a tie, achieved later: b stays first
  EXPECT_EQ(Top()[0].player_id, b);
}

TEST_P(ServiceTest, CachedTopFollowsASubmissionThatEntersAFullBoard) {
  std::vector<std::string> players;
  for (int i = 0; i < 12; ++i) players.push_back(NewPlayer(testing::Numbered("p", i)));
  for (int i = 0; i < 12; ++i) Submit(players[i], 100 + i);
  // The values run from 100 to 111, so the last player leads. This read also comes before the
  // newcomer exists, so the board it leaves in the cache lacks them.
  EXPECT_EQ(Top(3)[0].value, 111);
  const auto newcomer = NewPlayer("new");
  Submit(newcomer, 5000);
  EXPECT_EQ(Top(3)[0].player_id, newcomer);
  // There are now 13 players, so a page starting at position 10 holds positions 10, 11 and 12.
  EXPECT_EQ(service_->GetLeaderboard("KestrumbleScore", 10, 10).size(), 3u);
}

TEST_P(ServiceTest, ConcurrentSubmissionsOfDistinctPlayersAreAllStored) {
  constexpr int kPlayers = 200;
  std::vector<std::string> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(NewPlayer(testing::Numbered("c", i)));
  std::vector<std::thread> threads;
  for (int t = 0; t < 20; ++t)
    threads.emplace_back([&, t] {
      // Thread t takes every twentieth player from t on: thread 3 submits for 3, 23 and so on up
      // to 183. No player is shared between threads, and each thread has ten.
      for (int i = t; i < kPlayers; i += 20) Submit(players[i], i);
    });
  for (auto& th : threads) th.join();
  std::size_t stored = 0;
  // Two pages, from 0 and from 100, because a single request may not ask for all 200. The player
  // who submitted 0 counts as an entry too.
  for (int start = 0; start < kPlayers; start += 100) stored += service_->GetLeaderboard("KestrumbleScore", start, 100).size();
  EXPECT_EQ(stored, static_cast<std::size_t>(kPlayers));
  EXPECT_EQ(Top(1)[0].value, kPlayers - 1);
}

TEST_P(ServiceTest, AnUnreachableDatabaseIsUnavailableAndRecovers) {
  const auto p = NewPlayer("d");
  store_->down = true;
  EXPECT_EQ(KindOf([&] { NewPlayer("e"); }), ErrorKind::kUnavailable);
  EXPECT_EQ(KindOf([&] { Submit(p, 10); }), ErrorKind::kUnavailable);
  // No board was read before the outage, so there is no cached one that could answer in place of
  // the database.
  EXPECT_EQ(KindOf([&] { Top(); }), ErrorKind::kUnavailable);
  store_->down = false;
  // The same service object is used again, so recovery must not need a restart.
  Submit(p, 10);
  EXPECT_EQ(Top().at(0).value, 10);
}

TEST_P(ServiceTest, ForgedTicketsAreUnauthorized) {
  EXPECT_EQ(KindOf([&] { service_->Authenticate(""); }), ErrorKind::kUnauthorized);
  EXPECT_EQ(KindOf([&] { service_->Authenticate("nope.nope"); }), ErrorKind::kUnauthorized);
  // Well formed and freshly issued, but signed with another key than the fixture's, so this case
  // reaches the signature check.
  const auto other = TicketSigner(std::string(32, 'z')).Issue("p", UnixNow());
  EXPECT_EQ(KindOf([&] { service_->Authenticate(other); }), ErrorKind::kUnauthorized);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceTest,
                         ::testing::Values(Backend::kSqliteMemory, Backend::kSqliteFile, Backend::kPostgres),
                         testing::BackendName);

}  // namespace
}  // namespace server
