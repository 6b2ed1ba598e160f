// The real client on both transports, as the game uses it: requests from the
// main thread, results back on the main thread when the frame drains.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/leaderboard_client_factory.h"
#include "pump.h"
#include "tests/support/gate.h"
#include "tests/support/temp_folder.h"
#include "server/api_fixture.h"

namespace fw {
namespace {

// Runs one set of client tests against two backends chosen by this parameter: a board in a local
// database file and the API server on loopback. SetUp starts the server if needed and then the
// client, a test makes calls whose callbacks fill an Outcome, and Wait drains queue_ on the test's
// own thread until that Outcome is done. Callbacks hold the Outcome by reference, so it must stay
// alive until they have run.
enum class Transport { kEmbedded, kHttp };

class LeaderboardClientTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    main_thread_ = std::this_thread::get_id();
    if (GetParam() == Transport::kEmbedded) {
      // Nothing here creates the nested folder, so opening the board must also create missing
      // parent folders.
      client_ = CreateLeaderboardClient("embedded:" + (dir_ / "nested" / "lb.sqlite3").string(), queue_);
    } else {
      // The server has to exist first, because the client's address is built from the port it
      // reports.
      server_ = std::make_unique<server::testing::ApiServer>();
      client_ = CreateLeaderboardClient("http://127.0.0.1:" + std::to_string(server_->port()), queue_);
    }
  }
  void TearDown() override {
    // The client goes before the server, so no request is still running when the server shuts
    // down.
    client_.reset();
    server_.reset();
  }

  // Each call's outcome, checked to arrive on the main thread.
  template <typename T>
  struct Outcome {
    std::optional<T> value;
    std::optional<LeaderboardError> error;
    // Either side ends a wait, so a refusal is noticed at once instead of running into the time
    // limit.
    bool done() const { return value || error; }
  };
  template <typename T>
  LeaderboardCallback<T> OnValue(Outcome<T>& o) {
    return [this, &o](const T& v) {
      EXPECT_EQ(std::this_thread::get_id(), main_thread_);
      o.value = v;
    };
  }
  template <typename T>
  LeaderboardErrorCallback OnError(Outcome<T>& o) {
    return [this, &o](const LeaderboardError& e) {
      EXPECT_EQ(std::this_thread::get_id(), main_thread_);
      o.error = e;
    };
  }
  template <typename T>
  void Wait(Outcome<T>& o) {
    // ASSERT_TRUE returns from the enclosing function and so needs one that returns void. Login
    // and Fetch return values, which is why the assertion sits here.
    ASSERT_TRUE(testing::PumpUntil(queue_, [&] { return o.done(); }));
  }

  Outcome<LeaderboardLoginResult> Login(const std::string& custom_id) {
    Outcome<LeaderboardLoginResult> o;
    // With both flags set, an unknown id gets an account and the answer carries a profile; the
    // first test depends on both.
    client_->LoginWithCustomId({custom_id, true, true}, OnValue(o), OnError(o));
    Wait(o);
    return o;
  }
  Outcome<LeaderboardResult> Fetch() {
    Outcome<LeaderboardResult> o;
    client_->GetLeaderboard({"KestrumbleScore", 0, 10}, OnValue(o), OnError(o));
    Wait(o);
    return o;
  }

  // The factory hands this queue to the client, so it is declared earlier and destroyed later.
  MainThreadQueue queue_;
  std::thread::id main_thread_;
  test_support::TempFolder dir_;  // before the client: it outlives the embedded board's file
  std::unique_ptr<server::testing::ApiServer> server_;
  std::unique_ptr<LeaderboardClient> client_;
};

TEST_P(LeaderboardClientTest, LoginNameScoreAndTableOnTheMainThread) {
  auto login = Login("device-1");
  // The streamed text is evaluated only when the assertion fails, and after a completed wait that
  // means error is set.
  ASSERT_TRUE(login.value) << login.error->Report();
  EXPECT_TRUE(login.value->newly_created);
  ASSERT_TRUE(login.value->profile);
  EXPECT_FALSE(login.value->profile->display_name);

  // Sent one after another without waiting, as the game does; nothing
  // arrives before the queue is drained.
  Outcome<LeaderboardDisplayNameResult> name;
  Outcome<LeaderboardStatisticsResult> score;
  client_->UpdateDisplayName("Ana", OnValue(name), OnError(name));
  // Both score updates report into one Outcome, so done() cannot tell them apart. The Idle() loop
  // below makes sure both were answered before the table is read.
  client_->UpdateStatistics({{"KestrumbleScore", 0}}, OnValue(score), OnError(score));
  client_->UpdateStatistics({{"KestrumbleScore", 1250}}, OnValue(score), OnError(score));
  // Once the worker has answered all three, the answers still wait in the queue.
  const auto hangGuard = std::chrono::steady_clock::now() + test_support::Gate::kHangGuard;
  while (!client_->Idle() && std::chrono::steady_clock::now() < hangGuard) std::this_thread::yield();
  ASSERT_TRUE(client_->Idle());
  // The loop above never drains, so a finished name here would mean a callback ran outside
  // Drain().
  EXPECT_FALSE(name.done());
  Wait(name);
  ASSERT_TRUE(name.value) << name.error->Report();
  EXPECT_EQ(name.value->display_name, "Ana");
  Wait(score);

  auto table = Fetch();
  ASSERT_TRUE(table.value) << table.error->Report();
  ASSERT_EQ(table.value->entries.size(), 1u);
  const auto& e = table.value->entries[0];
  EXPECT_EQ(e.position, 0);
  EXPECT_EQ(e.display_name, "Ana");
  EXPECT_EQ(e.player_id, login.value->player_id);
  EXPECT_EQ(e.value, 1250);

  auto again = Login("device-1");
  ASSERT_TRUE(again.value);
  EXPECT_FALSE(again.value->newly_created);
  EXPECT_EQ(again.value->profile->display_name, "Ana");
}

TEST_P(LeaderboardClientTest, AnUnnamedPlayerHasNoDisplayName) {
  ASSERT_TRUE(Login("quiet").value);
  Outcome<LeaderboardStatisticsResult> score;
  client_->UpdateStatistics({{"KestrumbleScore", 5}}, OnValue(score), OnError(score));
  Wait(score);
  auto table = Fetch();
  ASSERT_TRUE(table.value);
  ASSERT_EQ(table.value->entries.size(), 1u);
  EXPECT_FALSE(table.value->entries[0].display_name);
}

TEST_P(LeaderboardClientTest, RefusalsEndInTheErrorCallbackWithAReadableReport) {
  const std::string custom_id = "secret-device-id-123";
  ASSERT_TRUE(Login(custom_id).value);
  Outcome<LeaderboardDisplayNameResult> name;
  client_->UpdateDisplayName("", OnValue(name), OnError(name));
  Wait(name);
  ASSERT_TRUE(name.error);
  // The embedded board has no HTTP exchange, yet its refusals carry the same status numbers, so a
  // caller need not know the transport.
  EXPECT_EQ(name.error->http_status, 400);
  const std::string report = name.error->Report();
  EXPECT_NE(report.find("UpdateDisplayName"), std::string::npos) << report;
  EXPECT_NE(report.find("HTTP 400"), std::string::npos) << report;
  EXPECT_NE(report.find("display name is empty"), std::string::npos) << report;
  // The report must contain neither the device id used to log in nor the authorization header.
  EXPECT_EQ(report.find(custom_id), std::string::npos) << report;
  EXPECT_EQ(report.find("Bearer"), std::string::npos) << report;

  Outcome<LeaderboardResult> board;
  // A request for 1000 rows is refused outright, not cut down to a smaller table.
  client_->GetLeaderboard({"KestrumbleScore", 0, 1000}, OnValue(board), OnError(board));
  Wait(board);
  ASSERT_TRUE(board.error);
  EXPECT_EQ(board.error->http_status, 400);
  EXPECT_EQ(board.error->operation, "GetLeaderboard");
}

TEST_P(LeaderboardClientTest, CallsBeforeAnyLoginFailWithoutReachingTheService) {
  Outcome<LeaderboardResult> board;
  client_->GetLeaderboard({"KestrumbleScore", 0, 10}, OnValue(board), OnError(board));
  Wait(board);
  ASSERT_TRUE(board.error);
  EXPECT_NE(board.error->Report().find("not logged in"), std::string::npos);
}

TEST_P(LeaderboardClientTest, UnknownAccountWithoutCreateIsAnError) {
  Outcome<LeaderboardLoginResult> o;
  client_->LoginWithCustomId({"never-seen", false, false}, OnValue(o), OnError(o));
  Wait(o);
  ASSERT_TRUE(o.error);
  // With the create flag off, an unknown id gives 404 instead of a new account.
  EXPECT_EQ(o.error->http_status, 404);
  EXPECT_EQ(o.error->Report().find("never-seen"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Transports, LeaderboardClientTest, ::testing::Values(Transport::kEmbedded, Transport::kHttp),
                         [](const auto& info) { return info.param == Transport::kEmbedded ? "Embedded" : "Http"; });

TEST(LeaderboardClientFactory, RefusesEndpointsItCannotUse) {
  MainThreadQueue q;
  // In order: an unsupported scheme, a host without a scheme, an embedded board without a path, an
  // HTTP address without a host, and a bare word.
  for (const char* bad : {"ftp://host", "localhost:8080", "embedded:", "http://", "sqlite"})
    EXPECT_THROW(CreateLeaderboardClient(bad, q), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace fw
