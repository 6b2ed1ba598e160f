// The real leaderboard server under faults: killed with SIGKILL or stopped
// with SIGTERM during a load of score submissions it loses none that it had
// answered 200; with its PostgreSQL database gone it answers 503 and comes
// back by itself when the database does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "raw_connection.h"
#include "tests/support/temp_folder.h"
#include "server_process.h"
#include "tcp_proxy.h"
#include "test_stores.h"

namespace {

using namespace std::chrono_literals;
using reliability_test::Account;
using reliability_test::ServerProcess;

// The database behind the server; each ServerFaultTest runs once for each of the two.
enum class Db { kSqlite, kPostgres };

// The SQLite file lies in the test's folder, and a test calls this once and hands the same string
// to every server it starts, so a restarted server opens the data the last one left. The result is
// empty when the variable is unset or empty, which the Postgres callers check before they start a
// server.
std::string DbUrl(Db db, const test_support::TempFolder& folder) {
  if (db == Db::kSqlite) return "sqlite:" + (folder / "lb.sqlite3").string();
  const char* pg = std::getenv("KESTRUMBLE_TEST_PG");
  return pg && *pg ? server::testing::FreshPostgresSchema(pg) : "";
}

// Players that each submit rising values from many connections at once,
// remembering the best value of each that the server answered 200.
class SubmissionLoad {
 public:
  // The threads start in the constructor's body, when the mutex, the counters and the map they use
  // already exist.
  SubmissionLoad(std::vector<Account> players, int port, int base) : players_(std::move(players)) {
    for (int t = 0; t < kThreads; ++t) threads_.emplace_back([this, port, base, t] { Run(port, base, t); });
  }
  // Covers a test that leaves early on a failed ASSERT: destroying a thread that is still joinable
  // would end the whole test program.
  ~SubmissionLoad() { Join(); }
  // A thread sees stop_ only between requests, so this can wait for one answer or its read timeout
  // of 20 s. The joinable check lets the destructor call it again after the test has.
  void Join() {
    stop_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  // A copy taken under the lock. Call Join first when the answers must be complete, since a
  // running thread may hold a 200 it has not recorded yet.
  std::map<std::string, int> acknowledged() {
    std::lock_guard lock(mutex_);
    return acked_;
  }
  /// Waits until `count` submissions have been answered 200 (the bound only guards against a hang).
  bool WaitForAnswered(int count) {
    std::unique_lock lock(mutex_);
    // Also wakes when all the threads have ended, so a server that died early fails the test at
    // once instead of after three minutes. The count is then read again, as enough answers may
    // have come before the end.
    progress_.wait_for(lock, kHangGuard, [&] { return answered_ >= count || finished_ == kThreads; });
    return answered_ >= count;
  }

 private:
  static constexpr int kThreads = 16;
  static constexpr auto kHangGuard = std::chrono::minutes(3);
  // Wraps Sending so that finished_ is counted whichever way it returns; without that,
  // WaitForAnswered would sit out its whole bound after the server has gone.
  void Run(int port, int base, int t) {
    Sending(port, base, t);
    std::lock_guard lock(mutex_);
    ++finished_;
    progress_.notify_all();
  }
  // Thread t serves players t, t + 16, t + 32 and so on, so no player is shared between threads
  // and each one's values go out in rising order. With 300 players thread 0 has 19 of them (0 to
  // 288) and sends each base + 1, then each base + 2.
  void Sending(int port, int base, int t) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(2, 0);
    c.set_read_timeout(20, 0);
    c.set_tcp_nodelay(true);
    // Bounded in count and time; the test stops the load long before either.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    for (int k = 1; k < 100000 && !stop_ && std::chrono::steady_clock::now() < deadline; ++k) {
      for (std::size_t i = static_cast<std::size_t>(t); i < players_.size() && !stop_; i += kThreads) {
        const int value = base + k;
        const auto r = reliability_test::Submit(c, players_[i].ticket, value);
        // The server may have stored this value and died before answering. It is not recorded, so
        // the check afterwards must accept a stored value above the recorded one.
        if (!r) return;  // the server is gone
        // Another status promises nothing about the value; the player's next turn sends a higher
        // one.
        if (r->status != 200) continue;
        // Locked only once the answer is in, so that the 16 requests really overlap on the server.
        std::lock_guard lock(mutex_);
        ++answered_;
        int& best = acked_[players_[i].playerId];
        best = std::max(best, value);
        progress_.notify_all();
      }
    }
  }
  std::vector<Account> players_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable progress_;
  int answered_ = 0;  // guarded by mutex_, like what follows
  int finished_ = 0;
  std::map<std::string, int> acked_;
  std::vector<std::thread> threads_;
};

// Eight threads log the players in, thread t taking t, t + 8, t + 16 and so on. The vector has its
// full size beforehand and each thread writes only its own elements, so no lock is needed. A
// failed login leaves both strings of its element empty.
std::vector<Account> MakePlayers(ServerProcess& server, int count) {
  std::vector<Account> players(static_cast<std::size_t>(count));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      auto c = server.Client();
      for (int i = t; i < count; i += 8)
        players[static_cast<std::size_t>(i)] = reliability_test::Login(c, server::testing::Numbered("load-", i));
    });
  for (auto& t : threads) t.join();
  return players;
}

// A player counts as lost when the row is missing or holds less than the best acknowledged value:
// for 1005 acknowledged, a stored 1006 passes and a stored 1004 does not. The ASSERT leaves only
// this function, so a caller that goes on must look at HasFailure itself.
void ExpectAllStored(ServerProcess& server, const Account& reader, const std::map<std::string, int>& acked) {
  auto c = server.Client();
  const auto board = reliability_test::WholeBoard(c, reader.ticket);
  ASSERT_FALSE(board.empty()) << "the board could not be read";
  int lost = 0;
  for (const auto& [player, value] : acked) {
    const auto it = board.find(player);
    if (it == board.end() || it->second < value) ++lost;
  }
  EXPECT_EQ(lost, 0) << "submissions answered 200 are missing after the restart";
}

class ServerFaultTest : public ::testing::TestWithParam<Db> {};

TEST_P(ServerFaultTest, SigkillDuringSubmissionsLosesNoneAnswered200) {
  test_support::TempFolder folder;
  const std::string url = DbUrl(GetParam(), folder);
  if (url.empty()) KESTRUMBLE_WITHOUT_POSTGRES("KESTRUMBLE_TEST_PG names no PostgreSQL server");
  // Every round uses the same secret file, because the tickets handed out in round 0 have to be
  // accepted by the servers started later.
  const std::string secret = (folder / "secret").string();
  // A fixed seed, so each run draws the same numbers of answers to kill after.
  std::mt19937 rng(4242);
  std::vector<Account> players;
  std::map<std::string, int> acked;
  // Each round starts a server on the database the previous kill left, checks everything
  // acknowledged so far, then loads and kills it again.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ServerProcess server(url, secret);
    ASSERT_TRUE(server.ready());
    if (round == 0) {
      players = MakePlayers(server, 300);
      for (const auto& p : players) ASSERT_FALSE(p.ticket.empty());
    } else {
      // Must come before the new load, whose higher values could hide a loss from the round
      // before.
      ExpectAllStored(server, players[0], acked);
      if (HasFailure()) return;
    }
    // Round 1 sends 1001, 1002 and so on, round 2 starts at 2001, so a later round's values lie
    // above the earlier ones as long as a load makes fewer than 1000 passes over its players.
    SubmissionLoad load(players, server.port(), round * 1000);
    // The kill lands on a loaded server: after a chosen number of answers, not a guessed time.
    const int answers = std::uniform_int_distribution<int>(60, 400)(rng);
    ASSERT_TRUE(load.WaitForAnswered(answers)) << "the server stopped answering";
    // The load is still sending here, so the kill falls among open requests; the threads end by
    // themselves when their next request gets no answer.
    server.Kill();
    load.Join();
    // Keeps the best value over all rounds; a player not seen before starts from 0.
    for (const auto& [player, value] : load.acknowledged()) acked[player] = std::max(acked[player], value);
  }
  // One more start, since the last round's kill has not been checked by any later round.
  ServerProcess server(url, secret);
  ASSERT_TRUE(server.ready());
  ExpectAllStored(server, players[0], acked);
}

// The stop arrives while 16 connections are submitting. The server must exit with code 0, print
// both of its shutdown lines, and leave every acknowledged value for the next server to find.
TEST_P(ServerFaultTest, SigtermFinishesTheRequestsInFlightAndExitsCleanly) {
  test_support::TempFolder folder;
  const std::string url = DbUrl(GetParam(), folder);
  if (url.empty()) KESTRUMBLE_WITHOUT_POSTGRES("KESTRUMBLE_TEST_PG names no PostgreSQL server");
  const std::string secret = (folder / "secret").string();
  std::vector<Account> players;
  std::map<std::string, int> acked;
  {
    ServerProcess server(url, secret);
    ASSERT_TRUE(server.ready());
    players = MakePlayers(server, 200);
    SubmissionLoad load(players, server.port(), 0);
    ASSERT_TRUE(load.WaitForAnswered(50)) << "the server stopped answering";
    server.Signal(SIGTERM);
    // The load keeps running during this wait, so the server has to stop with clients still
    // sending to it.
    EXPECT_EQ(server.Wait(std::chrono::minutes(3)), 0) << "a clean exit";
    load.Join();
    // Read after Join, so that answers given while the server was shutting down count too.
    acked = load.acknowledged();
    bool stopping = false, stopped = false;
    for (const auto& l : server.lines()) {
      stopping = stopping || l.find("finishing requests in flight") != std::string::npos;
      stopped = stopped || l == "kestrumble-server: stopped";
    }
    EXPECT_TRUE(stopping && stopped);
  }
  ServerProcess server(url, secret);
  ASSERT_TRUE(server.ready());
  ExpectAllStored(server, players[0], acked);
}

// The slow connections stay open until after the wait, because their vector lives to the end of
// the block; the server cannot get out by their hanging up.
TEST(ServerSlowClients, SigtermWithSlowClientsOpenExitsWithinTheDrainBound) {
  test_support::TempFolder folder;
  const std::string url = DbUrl(Db::kSqlite, folder);
  const std::string secret = (folder / "secret").string();
  Account player;
  {
    ServerProcess server(url, secret);
    ASSERT_TRUE(server.ready());
    auto c = server.Client();
    player = reliability_test::Login(c, "slow-day");
    // 150 clients that never finish their headers once held a stop for about a minute.
    std::vector<std::unique_ptr<server::testing::RawConnection>> slow;
    for (int i = 0; i < 150; ++i) {
      slow.push_back(std::make_unique<server::testing::RawConnection>(server.port()));
      // The text breaks off inside a header name with no blank line after it, so the server is
      // left waiting for the rest of each request.
      slow.back()->Send("POST /v1/player/statistics HTTP/1.1\r\nHost: t\r\nContent-");
    }
    // One acknowledged score before the stop gives the restarted server something that must still
    // be there.
    auto r = reliability_test::Submit(c, player.ticket, 4242);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    server.Signal(SIGTERM);
    // The drain bound is 10 s; the old server needed about a minute here.
    EXPECT_EQ(server.Wait(30s), 0) << "no clean exit within the bound";
  }
  ServerProcess server(url, secret);
  ASSERT_TRUE(server.ready());
  ExpectAllStored(server, player, {{player.playerId, 4242}});
}

// Each player submits once, with a value of its own (10 + i), so a score stored under the wrong
// player shows up as well as a missing one.
TEST_P(ServerFaultTest, AThousandConcurrentSubmissionsOfDistinctPlayersAreAllStored) {
  test_support::TempFolder folder;
  const std::string url = DbUrl(GetParam(), folder);
  if (url.empty()) KESTRUMBLE_WITHOUT_POSTGRES("KESTRUMBLE_TEST_PG names no PostgreSQL server");
  ServerProcess server(url, (folder / "secret").string());
  ASSERT_TRUE(server.ready());
  const auto players = MakePlayers(server, 1000);
  // 100 connections, each sending its ten players' scores as fast as it can.
  std::atomic<int> ok{0};
  std::mutex failuresMutex;
  std::vector<std::string> failures;
  std::vector<std::thread> threads;
  const auto begin = std::chrono::steady_clock::now();
  for (int t = 0; t < 100; ++t)
    threads.emplace_back([&, t] {
      auto c = server.Client();
      // Connection 7 sends for players 7, 107, 207 and so on up to 907, one after the other.
      for (int i = t; i < 1000; i += 100) {
        const auto r = reliability_test::Submit(c, players[static_cast<std::size_t>(i)].ticket, 10 + i);
        if (r && r->status == 200) {
          ++ok;
        } else {
          std::lock_guard lock(failuresMutex);
          // Holds the status and body, or the transport error when no answer came, then the
          // request's place on its connection (from 0) and the time since the start, which helps
          // tell a refused connection from a stall under load.
          failures.push_back((r ? std::to_string(r->status) + " " + r->body : httplib::to_string(r.error())) +
                             " on request " + std::to_string(i / 100) + " of its connection, after " +
                             std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - begin)
                                                .count()) +
                             " ms");
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, 1000) << failures.size() << " failed; first: " << (failures.empty() ? "" : failures.front())
                      << "; last: " << (failures.empty() ? "" : failures.back());
  auto c = server.Client();
  const auto board = reliability_test::WholeBoard(c, players[0].ticket);
  // The database began empty, so the board must hold these players and nobody else.
  ASSERT_EQ(board.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    const auto& p = players[static_cast<std::size_t>(i)];
    ASSERT_EQ(board.count(p.playerId), 1u) << i;
    EXPECT_EQ(board.at(p.playerId), 10 + i) << i;
  }
}

// The generator gives each case a readable suffix, as in Databases/ServerFaultTest.<test>/Sqlite.
INSTANTIATE_TEST_SUITE_P(Databases, ServerFaultTest, ::testing::Values(Db::kSqlite, Db::kPostgres),
                         [](const auto& info) { return info.param == Db::kSqlite ? "Sqlite" : "Postgres"; });

// A ticket speaks for its own player only: a body naming another changes nothing of theirs.
TEST(ServerTickets, AnotherPlayersTicketNeverActsForThem) {
  test_support::TempFolder folder;
  ServerProcess server(DbUrl(Db::kSqlite, folder), (folder / "secret").string());
  ASSERT_TRUE(server.ready());
  auto c = server.Client();
  const Account ana = reliability_test::Login(c, "ticket-ana"), bea = reliability_test::Login(c, "ticket-bea");
  ASSERT_FALSE(ana.ticket.empty());
  ASSERT_FALSE(bea.ticket.empty());
  // Both requests below carry Ana's ticket while their bodies name Bea.
  const httplib::Headers asAna = {{"Authorization", "Bearer " + ana.ticket}};
  const auto named = c.Post("/v1/player/display-name", asAna,
                            nlohmann::json{{"display_name", "Ana"}, {"player_id", bea.playerId}}.dump(),
                            "application/json");
  // Only an answer is required, whatever its status; Bea's profile, read further down, shows
  // whether her name was touched.
  ASSERT_TRUE(named);
  const auto scored = c.Post(
      "/v1/player/statistics", asAna,
      nlohmann::json{{"player_id", bea.playerId}, {"statistics", {{{"name", "KestrumbleScore"}, {"value", 90}}}}}.dump(),
      "application/json");
  ASSERT_TRUE(scored);
  ASSERT_EQ(scored->status, 200);
  const auto board = reliability_test::WholeBoard(c, bea.ticket);
  EXPECT_EQ(board.count(bea.playerId), 0u) << "Bea never submitted";
  // The score goes to the ticket's owner, so the 90 lands on Ana's row although the body named
  // Bea.
  EXPECT_EQ(board.count(ana.playerId) ? board.at(ana.playerId) : 0, 90);
  const auto profile = c.Post("/v1/login/custom", R"({"custom_id":"ticket-bea","get_player_profile":true})",
                              "application/json");
  ASSERT_TRUE(profile);
  EXPECT_TRUE(nlohmann::json::parse(profile->body)["profile"]["display_name"].is_null());
  // A ticket of another deployment (another secret) is no ticket here.
  test_support::TempFolder other;
  // A second server with its own database and its own secret file, running beside the first.
  ServerProcess elsewhere(DbUrl(Db::kSqlite, other), (other / "secret").string());
  ASSERT_TRUE(elsewhere.ready());
  auto e = elsewhere.Client();
  // The same custom id as Ana's, so the refusal below comes from the ticket's origin and not from
  // an unfamiliar name.
  const Account stranger = reliability_test::Login(e, "ticket-ana");
  const auto refused = reliability_test::Submit(c, stranger.ticket, 1);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
}

// The database behind a proxy the test cuts: answers turn 503, and the server
// serves again on its own once the database is back.
TEST(ServerDatabaseGone, AnswersAre503UntilTheDatabaseIsBackThenItRecoversByItself) {
  const char* pg = std::getenv("KESTRUMBLE_TEST_PG");
  if (!pg || !*pg) KESTRUMBLE_WITHOUT_POSTGRES("KESTRUMBLE_TEST_PG names no PostgreSQL server");
  std::string url = server::testing::FreshPostgresSchema(pg);
  // postgresql://user@127.0.0.1:PORT/db?... : the port goes through the proxy.
  const auto hostAt = url.find("127.0.0.1:");
  ASSERT_NE(hostAt, std::string::npos) << "the test cluster listens on 127.0.0.1";
  // The text searched for is ten characters long, so this is the port's first digit. If the port
  // ends the URL, portEnd is npos and the substr and replace below simply run to the end.
  const auto portAt = hostAt + 10;
  const auto portEnd = url.find_first_not_of("0123456789", portAt);
  reliability_test::TcpProxy proxy(std::stoi(url.substr(portAt, portEnd - portAt)));
  ASSERT_GT(proxy.port(), 0);
  // The server sees only the proxy's port, so cutting the proxy takes its database away without
  // touching the real one.
  url.replace(portAt, portEnd - portAt, std::to_string(proxy.port()));

  test_support::TempFolder folder;
  ServerProcess server(url, (folder / "secret").string());
  ASSERT_TRUE(server.ready());
  auto c = server.Client();
  const Account player = reliability_test::Login(c, "gone-1");
  ASSERT_FALSE(player.ticket.empty());
  // Proves that the path through the proxy works before it is cut.
  ASSERT_EQ(reliability_test::Submit(c, player.ticket, 5)->status, 200);

  proxy.Cut();
  const auto submit = reliability_test::Submit(c, player.ticket, 6);
  ASSERT_TRUE(submit) << "the server itself stays up";
  EXPECT_EQ(submit->status, 503) << submit->body;
  const auto login = c.Post("/v1/login/custom", R"({"custom_id":"gone-2","create_account":true})", "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 503);
  // The health check must not depend on the database, or it would report a live process as down.
  const auto health = c.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200) << "the process still serves";

  proxy.Restore();
  int status = 0;
  // Polls until the server recovers; the bound only guards against a hang.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (std::chrono::steady_clock::now() < until) {
    // The same value is sent each time, so it does not matter how many tries came before the one
    // that got 200.
    const auto r = reliability_test::Submit(c, player.ticket, 7);
    status = r ? r->status : -1;
    if (status == 200) break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(status, 200) << "no recovery within minutes of the database coming back";
  const auto board = reliability_test::WholeBoard(c, player.ticket);
  // The 7 accepted after the recovery must be what the board shows, not the 5 from before the cut.
  EXPECT_EQ(board.count(player.playerId) ? board.at(player.playerId) : 0, 7);
}

}  // namespace
