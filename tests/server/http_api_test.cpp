// The HTTP API end to end on 127.0.0.1, as the game's client and a browser use it.
#include <gtest/gtest.h>

#include "api_fixture.h"

namespace server {
namespace {

using nlohmann::json;
using testing::ApiServer;
using testing::Json;

// gtest builds a new fixture object for each test, so each gets its own server over an empty
// in-memory database, and ids such as "a" or "dev" never clash between tests. Requests each use a
// new client, so a session is carried by its ticket alone and not by a connection.
class HttpApiTest : public ::testing::Test {
 protected:
  struct Session {
    std::string ticket, player_id;
  };
  // The first call for a custom_id makes the account and a later one finds it again. An error body
  // without the two keys yields empty strings, so the test goes on with an empty ticket after the
  // failed check.
  Session Login(const std::string& custom_id) {
    auto c = srv_.Client();
    auto r = c.Post("/v1/login/custom", json{{"custom_id", custom_id}, {"create_account", true}}.dump(),
                    "application/json");
    EXPECT_TRUE(r && r->status == 200);
    auto j = Json(r);
    return {j.value("session_ticket", ""), j.value("player_id", "")};
  }
  httplib::Result PostAs(const Session& s, const std::string& path, const std::string& body) {
    auto c = srv_.Client();
    return c.Post(path, {{"Authorization", "Bearer " + s.ticket}}, body, "application/json");
  }
  // The query is pasted into the path as it is, so callers must percent-encode it themselves.
  httplib::Result Board(const Session& s, const std::string& query = "statistic=KestrumbleScore") {
    auto c = srv_.Client();
    return c.Get("/v1/leaderboard?" + query, {{"Authorization", "Bearer " + s.ticket}});
  }
  static std::string Score(std::int64_t v) {
    // The braces decide the JSON shape: a list of string-keyed pairs becomes an object, and the
    // extra braces around it make an array. Score(5) gives
    // {"statistics":[{"name":"KestrumbleScore","value":5}]}.
    return json{{"statistics", {{{"name", "KestrumbleScore"}, {"value", v}}}}}.dump();
  }
  // Boards stay cached for the whole test, however slowly a loaded machine
  // (or a sanitizer build) runs it: what a test reads from memory or from the
  // store must not depend on a one-second lifetime running out. A commit
  // still refreshes them.
  static ServiceOptions LongLivedCache() {
    ServiceOptions o;
    o.cache_ttl = std::chrono::minutes(10);
    return o;
  }
  ApiServer srv_{ApiServer::Defaults(), nullptr, {}, LongLivedCache()};
};

TEST_F(HttpApiTest, LoginCreatesThenFindsTheAccount) {
  auto c = srv_.Client();
  const std::string body =
      json{{"custom_id", "dev-42"}, {"create_account", true}, {"get_player_profile", true}}.dump();
  auto first = Json(c.Post("/v1/login/custom", body, "application/json"));
  EXPECT_EQ(first["newly_created"], true);
  EXPECT_EQ(first["profile"]["player_id"], first["player_id"]);
  // A new account has no name yet, and the profile shows that as null, not as an empty string.
  EXPECT_TRUE(first["profile"]["display_name"].is_null());
  auto second = Json(c.Post("/v1/login/custom", body, "application/json"));
  EXPECT_EQ(second["newly_created"], false);
  EXPECT_EQ(second["player_id"], first["player_id"]);

  // Leaving create_account out must not make an account, so an id that has not been used before
  // answers 404.
  auto missing = c.Post("/v1/login/custom", json{{"custom_id", "new-device"}}.dump(), "application/json");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(Json(missing)["error"], "not_found");
}

TEST_F(HttpApiTest, CallsWithoutAGoodTicketAreRefused) {
  auto me = Login("dev");
  auto c = srv_.Client();
  // A well-formed ticket for a real player, signed with a different key, so only the signature
  // check can refuse it.
  const auto other_secret = TicketSigner(std::string(32, 'x')).Issue(me.player_id, UnixNow());
  // The cases run from no header at all to a ticket signed elsewhere. Two of them carry the good
  // ticket with no scheme or with the wrong one, so the Bearer prefix itself must be checked, and
  // one loses its last four characters.
  const std::vector<httplib::Headers> bad = {
      {}, {{"Authorization", "Bearer "}}, {{"Authorization", me.ticket}}, {{"Authorization", "Basic " + me.ticket}},
      {{"Authorization", "Bearer " + me.ticket.substr(0, me.ticket.size() - 4)}},
      {{"Authorization", "Bearer " + other_secret}}};
  for (const auto& h : bad) {
    auto r = c.Post("/v1/player/statistics", h, Score(10), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(Json(r)["error"], "unauthorized");
    auto g = c.Get("/v1/leaderboard?statistic=KestrumbleScore", h);
    EXPECT_EQ(g->status, 401);
  }
  EXPECT_EQ(Board(me)->status, 200);
  EXPECT_TRUE(Json(Board(me))["entries"].empty());  // nothing was stored by the refused calls
}

TEST_F(HttpApiTest, RefusedDisplayNamesSayWhy) {
  auto me = Login("dev");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"display_name":""})", "empty"},
      {json{{"display_name", std::string(26, 'a')}}.dump(), "longer than 25"},
      {R"({"display_name":"An\u0001a"})", "control"},
      {"{\"display_name\":\"Ana\xff\"}", "JSON"},  // invalid UTF-8 cannot even be JSON
      {R"({"display_name":"\u202eanA"})", "bidirectional"},
      {R"({"display_name":"A\u200bna"})", "zero-width"},
      {R"({"display_name":42})", "string"},
  };
  for (const auto& [body, reason] : cases) {
    auto r = PostAs(me, "/v1/player/display-name", body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << body;
    EXPECT_NE(Json(r)["message"].get<std::string>().find(reason), std::string::npos) << Json(r).dump();
  }
  // Names are refused for particular characters, not for their script: Cyrillic and Han letters
  // together pass and come back unchanged.
  auto ok = PostAs(me, "/v1/player/display-name", R"({"display_name":"Ана 李"})");
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(Json(ok)["display_name"], "Ана 李");
}

TEST_F(HttpApiTest, BestValueIsKeptAndTiesRankTheEarlierFirst) {
  auto a = Login("a");
  auto b = Login("b");
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", Score(300))->status, 200);
  ASSERT_EQ(PostAs(b, "/v1/player/statistics", Score(300))->status, 200);
  // A lower score is answered with 200 yet leaves the best in place: a keeps 300 after sending
  // 100, and b after sending 0. The tie goes to a, whose 300 came first, and positions count from
  // zero.
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", Score(100))->status, 200);
  ASSERT_EQ(PostAs(b, "/v1/player/statistics", Score(0))->status, 200);
  auto entries = Json(Board(a))["entries"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["player_id"], a.player_id);
  EXPECT_EQ(entries[0]["position"], 0);
  EXPECT_EQ(entries[0]["value"], 300);
  EXPECT_TRUE(entries[0]["display_name"].is_null());
  EXPECT_EQ(entries[1]["player_id"], b.player_id);
  EXPECT_EQ(entries[1]["position"], 1);
}

TEST_F(HttpApiTest, SqlLookingNamesAreStoredAsPlainText) {
  auto a = Login("a");
  const std::string name = "'; DROP TABLE kb_scores--";
  ASSERT_EQ(PostAs(a, "/v1/player/display-name", json{{"display_name", name}}.dump())->status, 200);
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", Score(5))->status, 200);
  EXPECT_EQ(Json(Board(a))["entries"][0]["display_name"], name);
  // Decoded, the name is x' OR 1=1. A malformed statistic name gets 400, while a well-formed name
  // of an unknown board gets 404.
  auto stat = Board(a, "statistic=x%27%20OR%201%3D1");
  EXPECT_EQ(stat->status, 400);
}

TEST_F(HttpApiTest, MalformedBodiesAndQueriesAre400) {
  auto a = Login("a");
  // Among the values, 2147483648 is one past the largest 32-bit signed integer.
  // 18446744073709551615 is the largest unsigned 64-bit one, which would turn into -1 in a signed
  // conversion, so it must be refused before any narrowing.
  const std::vector<std::string> bodies = {
      "", "{", "[]", "null", R"({"statistics":{}})", R"({"statistics":[1]})",
      R"({"statistics":[{"name":"KestrumbleScore"}]})", R"({"statistics":[{"name":"KestrumbleScore","value":"9"}]})",
      R"({"statistics":[{"name":"KestrumbleScore","value":1.5}]})",
      R"({"statistics":[{"name":"KestrumbleScore","value":-1}]})",
      R"({"statistics":[{"name":"KestrumbleScore","value":2147483648}]})",
      R"({"statistics":[{"name":"KestrumbleScore","value":18446744073709551615}]})",
      R"({"statistics":[{"name":7,"value":1}]})", R"({"statistics":[]})"};
  for (const auto& body : bodies) {
    auto r = PostAs(a, "/v1/player/statistics", body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << body;
    EXPECT_EQ(Json(r)["error"], "invalid_request") << body;
  }
  auto c = srv_.Client();
  EXPECT_EQ(c.Post("/v1/login/custom", R"({"custom_id":5})", "application/json")->status, 400);
  EXPECT_EQ(c.Post("/v1/login/custom", R"({"custom_id":"x","create_account":"yes"})", "application/json")->status, 400);
  // For max, both 0 and 101 are refused, not clamped. The last query leaves out the statistic,
  // which this route requires.
  for (const auto& q : {"statistic=KestrumbleScore&max=101", "statistic=KestrumbleScore&max=0",
                        "statistic=KestrumbleScore&start=-1", "statistic=KestrumbleScore&max=ten", "max=10"})
    EXPECT_EQ(Board(a, q)->status, 400) << q;
  // A body refused with 400 must leave no score behind, not even in part.
  EXPECT_TRUE(Json(Board(a))["entries"].empty());
}

TEST_F(HttpApiTest, BodiesOver16KiBAre413) {
  auto c = srv_.Client();
  // The 17408 letters alone are past the limit of 16384 bytes, whatever the JSON around them adds.
  const std::string big = json{{"custom_id", std::string(17 * 1024, 'a')}}.dump();
  auto r = c.Post("/v1/login/custom", big, "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(Json(r)["error"], "too_large");
  // Just under the limit is read (and refused for its content, not its size).
  const std::string near = json{{"custom_id", std::string(16 * 1024 - 20, 'a')}}.dump();
  // The JSON around the id takes 16 bytes and the id 16364, so the body is 16380 bytes, four under
  // the limit. A changed key name would shift that sum.
  EXPECT_EQ(c.Post("/v1/login/custom", near, "application/json")->status, 400);
}

TEST_F(HttpApiTest, AGoneDatabaseGives503AndRecovers) {
  auto a = Login("a");
  srv_.store().down = true;
  auto r = PostAs(a, "/v1/player/statistics", Score(9));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503);
  EXPECT_EQ(Json(r)["error"], "unavailable");
  EXPECT_EQ(srv_.Client().Get("/healthz")->status, 200);
  srv_.store().down = false;
  // The ticket outlives the outage: no new login is needed, and the score refused a moment ago is
  // accepted when sent again.
  EXPECT_EQ(PostAs(a, "/v1/player/statistics", Score(9))->status, 200);
  EXPECT_EQ(Json(Board(a))["entries"][0]["value"], 9);
}

TEST_F(HttpApiTest, OnlyConfiguredStatisticsExistAndOthersNeverReachTheStore) {
  auto a = Login("a");
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", Score(5))->status, 200);
  ASSERT_EQ(Board(a)->status, 200);
  // Taken after a board read has filled the cache, so that any query the loop causes shows up as a
  // difference.
  const int queries = srv_.store().top_calls;
  // Made-up boards once filled every cache slot and sent the real board to the database.
  for (int i = 0; i < 64; ++i) {
    // These names are well formed, so reads and writes alike get 404 for an unknown board and not
    // the 400 of a malformed name.
    const std::string name = "Made_up_" + std::to_string(i);
    auto read = Board(a, "statistic=" + name);
    EXPECT_EQ(read->status, 404);
    EXPECT_EQ(Json(read)["error"], "not_found");
    auto write = PostAs(a, "/v1/player/statistics", json{{"statistics", {{{"name", name}, {"value", 1}}}}}.dump());
    EXPECT_EQ(write->status, 404);
  }
  EXPECT_EQ(srv_.store().top_calls, queries);
  EXPECT_EQ(Json(Board(a))["entries"][0]["value"], 5);
  EXPECT_EQ(srv_.store().top_calls, queries) << "the real board is still served from memory";
}

TEST_F(HttpApiTest, AValidTicketForAMissingAccountStoresNothing) {
  auto a = Login("a");
  // Signed with the server's own secret, for an account no database holds.
  const Session ghost{TicketSigner(std::string(32, 'k')).Issue("0123456789abcdef", UnixNow()), "0123456789abcdef"};
  // The ticket itself is good, so the answer is 404 for the absent account and not 401.
  auto r = PostAs(ghost, "/v1/player/statistics", Score(999));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(Json(r)["error"], "not_found");
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", Score(3))->status, 200);  // others are unaffected
  // A stored 999 would rank above the 3, so a list holding only a's entry shows that the refused
  // score left nothing.
  auto entries = Json(Board(a))["entries"];
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["player_id"], a.player_id);
}

TEST_F(HttpApiTest, ReadinessFollowsTheStoreWhileLivenessStays) {
  auto c = srv_.Client();
  EXPECT_EQ(c.Get("/readyz")->status, 200);
  // A failed liveness probe commonly gets a process restarted, which would not bring a database
  // back. Only readiness may therefore drop to 503 here.
  srv_.store().down = true;
  EXPECT_EQ(c.Get("/readyz")->status, 503);
  EXPECT_EQ(c.Get("/healthz")->status, 200);
  srv_.store().down = false;
  EXPECT_EQ(c.Get("/readyz")->status, 200);
}

TEST_F(HttpApiTest, NamesAreStoredTrimmedAndBlankOnesRefused) {
  auto a = Login("a");
  auto ok = PostAs(a, "/v1/player/display-name", json{{"display_name", "  Ana  "}}.dump());
  EXPECT_EQ(Json(ok)["display_name"], "Ana");
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", Score(1))->status, 200);
  EXPECT_EQ(Json(Board(a))["entries"][0]["display_name"], "Ana");
  // Beside plain spaces these are the Hangul filler, the empty braille pattern and the ideographic
  // space. They display as nothing although the string is not empty, so a trim of ASCII spaces
  // alone would let them through.
  for (const char* blank : {"   ", "\u3164", "\u2800", "\u3000"}) {
    auto r = PostAs(a, "/v1/player/display-name", std::string(R"({"display_name":")") + blank + "\"}");
    EXPECT_EQ(r->status, 400) << blank;
  }
}

TEST_F(HttpApiTest, ThePageRunsNoInlineScriptAndRefusesToBeFramed) {
  auto c = srv_.Client();
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  const std::string policy = page->get_header_value("Content-Security-Policy");
  // With this directive the browser runs only scripts fetched from the page's own origin. That is
  // why the page must load its code from /leaderboard.js: an inline block would be ignored.
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("'unsafe-inline'; connect"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("script-src 'unsafe-inline'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_FALSE(page->get_header_value("Referrer-Policy").empty());
  EXPECT_EQ(page->body.find("<script>"), std::string::npos) << "an inline script would be blocked";
  EXPECT_NE(page->body.find("<script src=\"/leaderboard.js\"></script>"), std::string::npos);
  auto script = c.Get("/leaderboard.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->status, 200);
  // Where nosniff is sent with a script, a browser refuses to run it unless its type is a
  // JavaScript one, so a wrong type would leave the page without its board.
  EXPECT_NE(script->get_header_value("Content-Type").find("javascript"), std::string::npos);
  // The script reads the public board, which answers without a ticket.
  EXPECT_NE(script->body.find("/v1/public/leaderboard"), std::string::npos);
}

TEST_F(HttpApiTest, MetricsCountRequestsPerRouteInPrometheusFormatOnTheirOwnListener) {
  // The requests from here to the first scrape are expected by exact count, so one more call to a
  // route listed below means changing its line too.
  auto a = Login("a");
  Board(a);
  // A submission is answered by the writer that commits it, and counted there.
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", R"({"statistics":[{"name":"KestrumbleScore","value":3}]})")->status,
            200);
  // A commit that fails is counted under the status its answer carries.
  srv_.store().down = true;
  ASSERT_EQ(PostAs(a, "/v1/player/statistics", R"({"statistics":[{"name":"KestrumbleScore","value":4}]})")->status,
            503);
  srv_.store().down = false;
  // A path without a route is counted under the shared label "other", so its own text does not
  // appear as a label.
  srv_.Client().Get("/nowhere");
  EXPECT_EQ(srv_.Client().Get("/metrics")->status, 404);  // the public port never shows them
  ASSERT_NE(srv_.api().metrics_port(), srv_.port());
  // A request is counted once its answer has gone out, so a scrape may come a
  // moment before the counts: scrape until all six show (the bound only
  // guards against a hang).
  const std::string counted[] = {"kestrumble_http_requests_total{route=\"login\",status=\"200\"} 1\n",
                                 "kestrumble_http_requests_total{route=\"statistics\",status=\"200\"} 1\n",
                                 "kestrumble_http_requests_total{route=\"statistics\",status=\"503\"} 1\n",
                                 "kestrumble_http_requests_total{route=\"other\",status=\"404\"} 1\n",
                                 "kestrumble_http_requests_total{route=\"metrics\",status=\"404\"} 1\n",
                                 "kestrumble_http_request_duration_seconds_count{route=\"leaderboard\"} 1\n"};
  // Each expected line ends with its newline for a reason: without it, a count of 1 would also
  // match 10 or 17.
  const auto allCounted = [&](const std::string& body) {
    for (const auto& line : counted)
      if (body.find(line) == std::string::npos) return false;
    return true;
  };
  const auto hangGuard = std::chrono::steady_clock::now() + test_support::Gate::kHangGuard;
  auto r = srv_.MetricsClient().Get("/metrics");
  while (r && !allCounted(r->body) && std::chrono::steady_clock::now() < hangGuard)
    r = srv_.MetricsClient().Get("/metrics");
  // The loop ends on success, on a scrape without a response or at the time limit. This check
  // catches the second, and the ones below catch counts that never arrived and print the whole
  // page.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->get_header_value("Content-Type").find("text/plain"), std::string::npos);
  const std::string& m = r->body;
  EXPECT_NE(m.find("# TYPE kestrumble_http_requests_total counter"), std::string::npos);
  EXPECT_NE(m.find("kestrumble_http_requests_total{route=\"login\",status=\"200\"} 1\n"), std::string::npos) << m;
  EXPECT_NE(m.find("kestrumble_http_requests_total{route=\"other\",status=\"404\"} 1\n"), std::string::npos) << m;
  EXPECT_NE(m.find("kestrumble_http_requests_total{route=\"metrics\",status=\"404\"} 1\n"), std::string::npos) << m;
  EXPECT_NE(m.find("# TYPE kestrumble_http_request_duration_seconds histogram"), std::string::npos);
  // The +Inf bucket of a Prometheus histogram holds every observation, so it must equal the _count
  // checked next.
  EXPECT_NE(m.find("kestrumble_http_request_duration_seconds_bucket{route=\"leaderboard\",le=\"+Inf\"} 1\n"),
            std::string::npos) << m;
  EXPECT_NE(m.find("kestrumble_http_request_duration_seconds_count{route=\"leaderboard\"} 1\n"), std::string::npos);
  // The submissions' own split, counted before their answers went out; only
  // the commit that went through is timed.
  for (const char* line : {"kestrumble_score_batches_total 2\n", "kestrumble_score_writes_total 2\n",
                           "kestrumble_score_queue_seconds_count 2\n", "kestrumble_score_commit_seconds_count 1\n",
                           "kestrumble_score_commit_seconds_bucket{le=\"+Inf\"} 1\n"})
    EXPECT_NE(m.find(line), std::string::npos) << line << m;
  // The network side of the same requests: only the two answers made by the
  // committing writer waited for their connection's thread; every request
  // read on the public port was timed (the scrapes are on another listener).
  for (const char* type : {"# TYPE kestrumble_http_read_seconds histogram\n",
                           "# TYPE kestrumble_http_answer_wait_seconds histogram\n",
                           "# TYPE kestrumble_http_write_seconds histogram\n",
                           "kestrumble_http_answer_wait_seconds_count 2\n"})
    EXPECT_NE(m.find(type), std::string::npos) << type << m;
  const auto at = m.find("kestrumble_http_read_seconds_count ");
  ASSERT_NE(at, std::string::npos);
  // The six are the login, the board read, the two submissions, /nowhere and the refused /metrics.
  // Only a lower bound is checked here, so the number is parsed instead of matched as text.
  EXPECT_GE(std::stoi(m.substr(at + std::string("kestrumble_http_read_seconds_count ").size())), 6) << m;
}

// The limiter's own timing is checked on its clock; here, a refill too slow
// to add a token during the test shows the exact refusal point end to end.
TEST(HttpApiRateLimit, PastTheBurstAnswers429WithRetryAfter) {
  auto options = ApiServer::Defaults();
  options.rate_limit = 0.001;
  options.rate_burst = 5;
  ApiServer srv(options);
  auto c = srv.Client();
  // The statuses are gathered in one string so that a failure prints the whole pattern: with a
  // burst of 5, the first five of eight requests pass and the other three are refused.
  std::string statuses;
  for (int i = 0; i < 8; ++i) {
    auto r = c.Get("/v1/public/leaderboard");
    ASSERT_TRUE(r);
    statuses += std::to_string(r->status) + " ";
    if (r->status == 429) {
      EXPECT_EQ(Json(r)["error"], "rate_limited");
      EXPECT_EQ(r->get_header_value("Retry-After"), "1");
    }
  }
  EXPECT_EQ(statuses, "200 200 200 200 200 429 429 429 ");
  // A submission (answered by the writer, not the network thread) draws on the same bucket.
  auto post = c.Post("/v1/player/statistics", R"({"statistics":[{"name":"KestrumbleScore","value":1}]})",
                     "application/json");
  ASSERT_TRUE(post);
  // The request carries no ticket, so a 429 in place of a 401 also shows that the limiter acts
  // before the ticket is checked.
  EXPECT_EQ(post->status, 429);
  EXPECT_EQ(post->get_header_value("Retry-After"), "1");
  EXPECT_EQ(c.Get("/healthz")->status, 200);  // probes are never limited
}

TEST(HttpApiShutdown, StopFinishesTheRequestInFlight) {
  ApiServer srv;
  auto c = srv.Client();
  auto login = Json(c.Post("/v1/login/custom", R"({"custom_id":"d","create_account":true})", "application/json"));
  const std::string ticket = login["session_ticket"];
  test_support::Gate commit;
  // Declared after the gate it refers to, so it is destroyed first, while the gate still exists.
  test_support::OpenOnExit release(commit);
  // Set after the login has been answered, so the submission below is the request that meets the
  // gate.
  srv.store().hold_commits = &commit;
  // Written on the request's thread and read here after the join. Zero means no result yet and -1
  // that the connection gave no response.
  std::atomic<int> status{0};
  std::thread inflight([&] {
    auto c2 = srv.Client();
    // The fixture's read timeout of 10 seconds could run out while the commit is held, which would
    // look like a dropped request.
    c2.set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(test_support::Gate::kHangGuard));
    auto r = c2.Post("/v1/player/statistics", {{"Authorization", "Bearer " + ticket}},
                     R"({"statistics":[{"name":"KestrumbleScore","value":7}]})", "application/json");
    status = r ? r->status : -1;
  });
  // Stopping any earlier could close the server before the request got in, and the test would then
  // prove nothing about requests in flight.
  ASSERT_TRUE(commit.WaitForEntered()) << "the request never reached its commit";
  // Stop gets its own thread because it may wait for the held request, and this thread is the one
  // that opens the gate. The fixture's destructor calls Stop again, so a second call must do no
  // harm.
  std::thread stopper([&] { srv.api().Stop(); });
  // Stopping shuts the door first: new connections are refused while the commit is still held.
  bool refused = false;
  const auto hangGuard = std::chrono::steady_clock::now() + test_support::Gate::kHangGuard;
  while (!refused && std::chrono::steady_clock::now() < hangGuard) {
    // A new client for each probe forces a new connection, since one kept open from before could
    // still be served.
    auto probe = srv.Client();
    probe.set_connection_timeout(1, 0);
    // Only a missing response counts as refused; an answer with an error status would mean the
    // connection was still taken.
    refused = !probe.Get("/healthz");
  }
  EXPECT_TRUE(refused) << "the stopped server still took new connections";
  // The gate opens only after the refusal has been looked for, so the probes and the held commit
  // overlap. Opening it sooner would let the server finish and refuse connections simply because
  // it was gone.
  commit.Open();
  stopper.join();
  inflight.join();
  // The submission was held all through the stop and must still get its normal answer, not an
  // error or a closed connection.
  EXPECT_EQ(status.load(), 200);
}

}  // namespace
}  // namespace server
