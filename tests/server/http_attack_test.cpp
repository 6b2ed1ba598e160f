// The server under hostile clients, on 127.0.0.1: pipelining, framing that
// could smuggle a request past a proxy, slow and idle connections, one
// address opening too many, extreme query values, and a stop while all of
// that is open. Every loop is bounded in count; waits end on the server's
// own answer or close, with a limit only for a broken server.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "api_fixture.h"
#include "raw_connection.h"

namespace server {
namespace {

using nlohmann::json;
using testing::ApiServer;
using testing::RawConnection;

// Hundreds of sockets on both ends of one process need more than the usual
// soft limit of 1024 descriptors.
void RaiseDescriptorLimit() {
  rlimit l{};
  if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_NOFILE, &l);
  }
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) ++n;
  return n;
}

constexpr char kProbe[] = "GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n";

TEST(HttpAttack, PipelinedRequestsAreAllAnsweredInOrder) {
  ApiServer srv;
  RawConnection c(srv.port());
  ASSERT_TRUE(c.Send(std::string(kProbe) + "GET /readyz HTTP/1.1\r\nHost: t\r\n\r\n" +
                     "GET /nowhere HTTP/1.1\r\nHost: t\r\n\r\n" + kProbe));
  const std::string got = c.ReadAnswers(4);
  ASSERT_EQ(Count(got, "HTTP/1.1 "), 4) << got;
  const auto ok = got.find("\"ok\""), ready = got.find("\"ready\""), none = got.find("no_route"),
             last = got.rfind("\"ok\"");
  ASSERT_NE(ready, std::string::npos);
  ASSERT_NE(none, std::string::npos);
  EXPECT_LT(ok, ready);
  EXPECT_LT(ready, none);
  EXPECT_LT(none, last);
}

// Submissions are answered by the thread that commits them, not the one that
// read them: a pipeline mixing them with reads and a refused body still gets
// its answers in order, and the read after a 200 already sees the score.
TEST(HttpAttack, PipelinedSubmissionsAreAnsweredInOrderAndCommittedFirst) {
  ApiServer srv;
  auto login = srv.Client().Post("/v1/login/custom", json{{"custom_id", "piper"}, {"create_account", true}}.dump(),
                                 "application/json");
  ASSERT_TRUE(login && login->status == 200);
  const std::string ticket = json::parse(login->body)["session_ticket"];
  auto post = [&](const std::string& body) {
    return "POST /v1/player/statistics HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer " + ticket +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const std::string board =
      "GET /v1/leaderboard?statistic=KestrumbleScore HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer " + ticket +
      "\r\n\r\n";
  RawConnection c(srv.port());
  ASSERT_TRUE(c.Send(post(R"({"statistics":[{"name":"KestrumbleScore","value":4321}]})") + board + post("{oops") +
                     post(R"({"statistics":[{"name":"KestrumbleScore","value":9876}]})") + board + kProbe));
  const std::string got = c.ReadAnswers(6);
  ASSERT_EQ(Count(got, "HTTP/1.1 "), 6) << got;
  const auto first = got.find("\"updated\":1"), seen1 = got.find("\"value\":4321"), refused = got.find("HTTP/1.1 400"),
             second = got.find("\"updated\":1", first + 1), seen2 = got.find("\"value\":9876"), probe = got.find("\"ok\"");
  ASSERT_NE(seen1, std::string::npos) << got;
  ASSERT_NE(seen2, std::string::npos) << got;
  ASSERT_NE(refused, std::string::npos) << got;
  ASSERT_NE(probe, std::string::npos) << got;
  EXPECT_LT(first, seen1);
  EXPECT_LT(seen1, refused);
  EXPECT_LT(refused, second);
  EXPECT_LT(second, seen2);
  EXPECT_LT(seen2, probe);
}

struct FramingCase {
  const char* label;
  std::string head;  // the request up to and including its blank line, then a body
  const char* status;
};

TEST(HttpAttack, FramingThatCouldSmuggleIsRefusedAndTheConnectionClosed) {
  ApiServer srv;
  const std::string login = "POST /v1/login/custom HTTP/1.1\r\nHost: t\r\n";
  const std::vector<FramingCase> cases = {
      {"length and chunked", login + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "400"},
      {"chunked and length", login + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", "400"},
      {"two lengths", login + "Content-Length: 2\r\nContent-Length: 7\r\n\r\n{}", "400"},
      {"signed length", login + "Content-Length: +2\r\n\r\n{}", "400"},
      {"unknown coding", login + "Transfer-Encoding: xchunked\r\n\r\n0\r\n\r\n", "501"},
      {"coding before chunked", login + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", "501"},
      {"NUL in a header", std::string("GET /healthz HTTP/1.1\r\nHost: t\r\nX-A: a") + '\0' + "b\r\n\r\n", "400"},
      {"bare LF line ends", "GET /healthz HTTP/1.1\nHost: t\n\n", "400"},
      {"space before colon", "GET /healthz HTTP/1.1\r\nHost : t\r\n\r\n", "400"},
  };
  for (const auto& c : cases) {
    RawConnection conn(srv.port());
    // What follows would be a second request if the first one's end were misread.
    conn.Send(c.head + kProbe);
    bool closed = false;
    const std::string got = conn.ReadUntilClosed(&closed);
    EXPECT_TRUE(closed) << c.label;
    EXPECT_EQ(got.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.label << ": " << got;
    EXPECT_EQ(Count(got, "HTTP/1.1 "), 1) << c.label << ": the smuggled request was answered";
  }
  // Well-framed chunked bodies are still read.
  RawConnection conn(srv.port());
  conn.Send(login + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n2\r\n{}\r\n0\r\n\r\n");
  EXPECT_NE(conn.ReadUntilClosed().find("custom_id must be a string"), std::string::npos);
}

TEST(HttpAttack, HeadersOrBodiesSentAByteAtATimeAreCutOffAtTheirDeadline) {
  auto options = ApiServer::Defaults();
  options.header_timeout_seconds = 1;
  options.body_timeout_seconds = 1;
  options.keep_alive_seconds = 60;
  ApiServer srv(options);
  const std::vector<std::pair<const char*, std::string>> starts = {
      {"header", "GET /healthz HTTP/1.1\r\nX-Slow: "},
      {"body", "POST /v1/login/custom HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\n{\"custom_id\":\""},
  };
  for (const auto& [what, start] : starts) {
    RawConnection slow(srv.port());
    slow.Send(start);
    // Each byte comes well inside any per-read timeout; only a deadline for
    // the whole part ends this. 60 bytes at most, about 6 s of trickling.
    bool closed = false;
    std::string got;
    for (int i = 0; i < 60 && !closed; ++i) {
      if (!slow.Send("x")) break;
      got += slow.ReadUntilClosed(&closed, std::chrono::milliseconds(100));
    }
    if (!closed) got += slow.ReadUntilClosed(&closed, std::chrono::seconds(5));
    EXPECT_TRUE(closed) << "a slow " << what << " kept its connection";
    EXPECT_EQ(got.find("200 OK"), std::string::npos) << what;
  }
}

TEST(HttpAttack, IdleAndSlowConnectionsLeaveProbesAndPlayersServed) {
  RaiseDescriptorLimit();
  auto options = ApiServer::Defaults();
  options.max_connections_per_address = 0;
  options.keep_alive_seconds = 60;
  options.header_timeout_seconds = 60;
  ApiServer srv(options);
  // Far more than the old one-thread-per-connection pool had threads.
  std::vector<std::unique_ptr<RawConnection>> hostile;
  for (int i = 0; i < 300; ++i) hostile.push_back(std::make_unique<RawConnection>(srv.port()));
  for (int i = 0; i < 150; ++i) {
    hostile.push_back(std::make_unique<RawConnection>(srv.port()));
    hostile.back()->Send("POST /v1/login/custom HTTP/1.1\r\nHost: t\r\nContent-Le");
  }
  auto c = srv.Client();
  auto health = c.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  auto login = c.Post("/v1/login/custom", R"({"custom_id":"busy-day","create_account":true})", "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
}

TEST(HttpAttack, OneAddressPastItsConnectionCapIsToldWhy) {
  auto options = ApiServer::Defaults();
  options.max_connections_per_address = 4;
  options.keep_alive_seconds = 60;
  ApiServer srv(options);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<RawConnection>(srv.port()));
    held.back()->Send(kProbe);
    ASSERT_EQ(Count(held.back()->ReadAnswers(1), "200 OK"), 1);  // accepted and counted
  }
  RawConnection extra(srv.port());
  bool closed = false;
  const std::string refused = extra.ReadUntilClosed(&closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(refused.rfind("HTTP/1.1 429", 0), 0u) << refused;
  EXPECT_NE(refused.find("too_many_connections"), std::string::npos);
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos);
  // A connection given back makes room again (the count drops once the
  // server has seen the close, so a few attempts may still be refused).
  held.pop_back();
  bool served = false;
  for (int attempt = 0; attempt < 200 && !served; ++attempt) {
    RawConnection again(srv.port());
    again.Send(kProbe);
    served = Count(again.ReadAnswers(1), "200 OK") == 1;
  }
  EXPECT_TRUE(served);
}

TEST(HttpAttack, ExtremeQueryValuesAreAnsweredNotOverflowed) {
  ApiServer srv;
  auto c = srv.Client();
  const std::string ticket =
      testing::Json(c.Post("/v1/login/custom", R"({"custom_id":"x","create_account":true})", "application/json"))
          ["session_ticket"];
  const httplib::Headers auth = {{"Authorization", "Bearer " + ticket}};
  ASSERT_EQ(c.Post("/v1/player/statistics", auth, R"({"statistics":[{"name":"KestrumbleScore","value":2147483647}]})",
                   "application/json")
                ->status,
            200);
  const std::vector<std::pair<std::string, int>> queries = {
      {"start=2147483647&max=100", 200}, {"start=2147483647&max=1", 200},   {"start=2147483600&max=100", 200},
      {"start=99&max=100", 200},         {"start=0&max=100", 200},          {"start=100&max=1", 200},
      {"start=2147483648&max=1", 400},   {"start=-2147483648&max=1", 400},  {"max=2147483647", 400},
      {"max=-2147483648", 400},          {"start=99999999999999999999", 400}, {"start=1e3", 400},
      {"start=%00", 400},                {"max=%zz", 400},
  };
  for (const auto& [q, status] : queries) {
    auto r = c.Get("/v1/leaderboard?statistic=KestrumbleScore&" + q, auth);
    ASSERT_TRUE(r) << q;
    EXPECT_EQ(r->status, status) << q << ": " << r->body;
    if (status == 200 && q.rfind("start=0", 0) == 0) {
      EXPECT_EQ(testing::Json(r)["entries"].size(), 1u);
    }
  }
}

TEST(HttpAttack, AStopClosesIdleConnectionsAndCutsSlowOnesAtTheDrainBound) {
  auto options = ApiServer::Defaults();
  options.keep_alive_seconds = 60;
  options.header_timeout_seconds = 60;
  options.drain_seconds = 1;
  options.max_connections_per_address = 0;
  auto srv = std::make_unique<ApiServer>(options);
  std::vector<std::unique_ptr<RawConnection>> idle, slow;
  for (int i = 0; i < 50; ++i) idle.push_back(std::make_unique<RawConnection>(srv->port()));
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<RawConnection>(srv->port()));
    slow.back()->Send("GET /healthz HTTP/1.1\r\nHos");
  }
  // Every connection is the server's before the stop.
  auto probe = srv->Client().Get("/healthz");
  ASSERT_TRUE(probe);
  srv->api().Stop();
  for (auto& c : idle) {
    bool closed = false;
    c->ReadUntilClosed(&closed);
    EXPECT_TRUE(closed);
  }
  for (auto& c : slow) {
    bool closed = false;
    c->ReadUntilClosed(&closed);
    EXPECT_TRUE(closed);
  }
  srv.reset();  // joins Run: it returned although no slow client ever finished
}

}  // namespace
}  // namespace server
