// The HTTP client when the service is down, slow or not a leaderboard
// service at all: every request ends in its error callback. A server that
// must be slow is held at a gate rather than made to sleep, so no outcome
// depends on how fast this machine runs.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "app/leaderboard_client_factory.h"
#include "pump.h"
#include "tests/support/gate.h"

namespace fw {
namespace {

// A stand-in server on 127.0.0.1 that answers every request with `handler`.
class OddServer {
 public:
  explicit OddServer(httplib::Server::Handler handler) {
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only takes once listening has begun.
    const auto hangGuard = std::chrono::steady_clock::now() + test_support::Gate::kHangGuard;
    while (!server_.is_running() && std::chrono::steady_clock::now() < hangGuard) std::this_thread::yield();
  }
  ~OddServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Logs in; returns the error of the login. The wait only guards against a hang.
std::optional<LeaderboardError> LoginError(const std::string& url, std::chrono::milliseconds timeout) {
  MainThreadQueue queue;
  auto client = CreateLeaderboardClient(url, queue, timeout);
  std::optional<LeaderboardError> error;
  bool succeeded = false;
  client->LoginWithCustomId({"dev", true, false}, [&](const LeaderboardLoginResult&) { succeeded = true; },
                            [&](const LeaderboardError& e) { error = e; });
  EXPECT_TRUE(testing::PumpUntil(queue, [&] { return succeeded || error.has_value(); }, test_support::Gate::kHangGuard));
  EXPECT_FALSE(succeeded);
  return error;
}

TEST(LeaderboardClientFaults, NoServerListening) {
  // A port that was free a moment ago and has nobody listening now.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  // A timeout far beyond the hang guard: an error that comes at all came from the refusal.
  auto error = LoginError("http://127.0.0.1:" + std::to_string(port), std::chrono::hours(1));
  ASSERT_TRUE(error) << "a refused connection waited like a timeout";
  EXPECT_EQ(error->http_status, 0);
  EXPECT_EQ(error->error, "network");
  EXPECT_NE(error->Report().find("no answer from the leaderboard service"), std::string::npos) << error->Report();
}

TEST(LeaderboardClientFaults, AServerSlowerThanTheTimeout) {
  // The server answers only once the test has seen the client give up.
  test_support::Gate answer;
  OddServer slow([&](const httplib::Request&, httplib::Response& res) {
    answer.Enter();
    res.set_content("{}", "application/json");
  });
  std::optional<LeaderboardError> error;
  {
    test_support::OpenOnExit release(answer);
    error = LoginError(slow.url(), std::chrono::milliseconds(300));
    EXPECT_EQ(answer.entered(), 1) << "the request reached the server";
  }
  ASSERT_TRUE(error) << "no timeout while the server held the answer";
  EXPECT_EQ(error->error, "network");
}

TEST(LeaderboardClientFaults, AnswersThatAreNotOursAreReportedNotTrusted) {
  struct Case {
    const char* label;
    int status;
    const char* body;
  };
  for (const Case& c : {Case{"html 200", 200, "<html>hello</html>"}, Case{"json missing fields", 200, "{\"x\":1}"},
                        Case{"wrong types", 200, "{\"session_ticket\":5,\"player_id\":\"p\"}"},
                        Case{"html 502", 502, "<html>bad gateway</html>"}}) {
    OddServer odd([&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "text/html");
    });
    auto error = LoginError(odd.url(), test_support::Gate::kHangGuard);
    ASSERT_TRUE(error) << c.label;
    EXPECT_EQ(error->http_status, c.status) << c.label;
    EXPECT_EQ(error->error, "bad_response") << c.label;
    EXPECT_EQ(error->Report().find("<html>"), std::string::npos) << c.label;
  }
}

TEST(LeaderboardClientFaults, DestroyingTheClientDropsQueuedRequestsWithoutCallbacks) {
  test_support::Gate answer;
  OddServer slow([&](const httplib::Request&, httplib::Response& res) {
    answer.Enter();
    res.status = 503;
    res.set_content(R"({"error":"unavailable","message":"later"})", "application/json");
  });
  test_support::OpenOnExit release(answer);
  MainThreadQueue queue;
  int callbacks = 0;
  {
    // The first request is held at the server until the client's own timeout ends it.
    auto client = CreateLeaderboardClient(slow.url(), queue, std::chrono::milliseconds(300));
    for (int i = 0; i < 20; ++i)
      client->LoginWithCustomId({"dev", true, false}, [&](const LeaderboardLoginResult&) { ++callbacks; },
                                [&](const LeaderboardError&) { ++callbacks; });
    ASSERT_TRUE(answer.WaitForEntered()) << "the first request never reached the server";
  }  // waits for the one in progress, drops the other nineteen
  queue.Drain();
  EXPECT_LE(callbacks, 1);
}

TEST(LeaderboardClientFaults, TheServicesOwnRefusalKeepsItsStatusAndMessage) {
  OddServer busy([](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content(R"({"error":"unavailable","message":"the leaderboard database is unavailable"})",
                    "application/json");
  });
  auto error = LoginError(busy.url(), test_support::Gate::kHangGuard);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Report(),
            "LoginWithCustomId failed: HTTP 503 (unavailable): the leaderboard database is unavailable");
}

}  // namespace
}  // namespace fw
