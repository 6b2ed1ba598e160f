// The verified-score route over a verifier the test controls: what reaches
// the board, what is refused and with which status, and the bounded queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#include "api_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace server {
namespace {

using testing::ApiServer;
using testing::Json;

// Verifies a claim when the replay's bytes spell its value; can be held to fill the workers.
class FakeVerifier : public ScoreVerifier {
 public:
  // Counts itself as started before it waits, so WaitStarted can return while this call is still
  // held. The lock is dropped before the verdict is worked out, which needs none of the shared
  // fields.
  Verdict Verify(std::string_view replay, const ScoreClaim& claim) override {
    {
      std::unique_lock lock(m_);
      ++started_;
      started_cv_.notify_all();
      // Waiting releases m_, so Hold and WaitStarted can still lock it. When nothing is held the
      // condition is true at once and the call passes straight through.
      cv_.wait(lock, [this] { return !held_; });
    }
    // Must come before the comparison below, which would turn "too long" into a plain mismatch and
    // the expected 413 into a 422.
    if (replay == "too long") return {Verdict::Kind::kTooLarge, "too long: 5000 s of play", {}};
    if (replay != std::to_string(claim.value)) return {Verdict::Kind::kRefused, "mismatch at frame 7", {}};
    // The last value depends on the replay's bytes alone: two players who send "120" both get
    // "run:120".
    return {Verdict::Kind::kVerified, {}, "run:" + std::string(replay)};
  }
  // The flag changes under m_, so a Verify call can't miss the change between testing the
  // condition and going to sleep. Hold(true) stops calls that reach the wait later, not those
  // already past it.
  void Hold(bool on) {
    std::lock_guard lock(m_);
    held_ = on;
    cv_.notify_all();
  }
  // Counts calls since construction, finished ones included, so n is a running total and not the
  // number now held. There is no timeout: it blocks until n calls have come in.
  void WaitStarted(int n) {
    std::unique_lock lock(m_);
    started_cv_.wait(lock, [&] { return started_ >= n; });
  }

 private:
  std::mutex m_;
  // Two conditions on one mutex: cv_ wakes held Verify calls, started_cv_ wakes a test waiting for
  // calls to arrive.
  std::condition_variable cv_, started_cv_;
  bool held_ = false;
  int started_ = 0;
};

// Sends create_account, so a device id the store has not seen gets its player here and tests need
// no separate registration.
std::string Login(httplib::Client& c, const std::string& id) {
  auto r = c.Post("/v1/login/custom", nlohmann::json{{"custom_id", id}, {"create_account", true}}.dump(),
                  "application/json");
  return Json(r)["session_ticket"].get<std::string>();
}

// The value is passed as text so that a test can send what no int could hold, such as "12x" or
// "2147483648". Callers test the result before they read it where a missing answer should fail
// cleanly.
httplib::Result Submit(httplib::Client& c, const std::string& ticket, const std::string& value, const std::string& body) {
  return c.Post("/v1/player/verified-score?statistic=KestrumbleScore&value=" + value,
                httplib::Headers{{"Authorization", "Bearer " + ticket}}, body, "application/octet-stream");
}

// Reads the first row, whoever owns it; the ticket just authorizes the request. An empty board
// gives -1, which can't be mistaken for a score because negative values are refused.
int BoardValueOf(httplib::Client& c, const std::string& ticket) {
  auto r = c.Get("/v1/leaderboard?statistic=KestrumbleScore&start=0&max=10",
                 httplib::Headers{{"Authorization", "Bearer " + ticket}});
  const auto j = Json(r);
  return j["entries"].empty() ? -1 : j["entries"][0]["value"].get<int>();
}

TEST(VerifiedScores, OnlyAReplayThatReproducesTheScoreReachesTheBoard) {
  FakeVerifier verifier;
  // The verifier is declared before the server that gets its address, so it is destroyed after it.
  ApiServer server(ApiServer::Defaults(), &verifier);
  auto c = server.Client();
  const std::string ticket = Login(c, "device-a");
  const struct {
    const char* value;
    std::string body;
    int status;
    const char* error;
  } cases[] = {
      {"120", "121", 422, "replay_refused"},
      {"120", "", 422, "replay_refused"},
      {"120", "too long", 413, "too_large"},
      {"12x", "12", 400, "invalid_request"},
      {"-1", "-1", 400, "invalid_request"},
      {"2147483648", "2147483648", 400, "invalid_request"},
      {"120", std::string((1 << 20) + 1, 'x'), 413, "too_large"},
  };
  // In the rows with status 400 the fake would agree if it were asked: "-1" spells -1, and "12"
  // would match a value read from the front of "12x". The refusal therefore comes from the value
  // check. The last body is 1,048,577 bytes, and the fake would call it a mismatch, so its 413
  // comes from the size limit.
  for (const auto& k : cases) {
    auto r = Submit(c, ticket, k.value, k.body);
    ASSERT_TRUE(r) << k.value;
    EXPECT_EQ(r->status, k.status) << k.value << " " << r->body;
    EXPECT_EQ(Json(r)["error"], k.error) << r->body;
  }
  EXPECT_EQ(BoardValueOf(c, ticket), -1) << "nothing refused was stored";

  // Replay and value match here, which leaves the ticket as the one reason to refuse.
  auto forged = Submit(c, "not-a-ticket", "120", "120");
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->status, 401);

  // The plain statistics route no longer takes the verified statistic.
  auto plain = c.Post("/v1/player/statistics", httplib::Headers{{"Authorization", "Bearer " + ticket}},
                      R"({"statistics":[{"name":"KestrumbleScore","value":2147483647}]})", "application/json");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 400) << plain->body;
  // The value sent is in range, and the text is checked because a 400 alone could have another
  // cause.
  EXPECT_NE(plain->body.find("only with its replay"), std::string::npos) << plain->body;

  auto ok = Submit(c, ticket, "120", "120");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200) << ok->body;
  EXPECT_EQ(Json(ok)["verified"], true);
  EXPECT_EQ(BoardValueOf(c, ticket), 120);
}

TEST(VerifiedScores, PastTheWorkersAndTheQueueTheAnswerIs503WithRetryAfter) {
  FakeVerifier verifier;
  VerificationOptions options;
  // One worker and one waiting place give room for exactly two requests.
  options.workers = 1;
  options.queue = 1;
  ApiServer server(ApiServer::Defaults(), &verifier, options);
  auto c = server.Client();
  const std::string ticket = Login(c, "device-b");
  verifier.Hold(true);
  // One replay on the worker, one in the queue: the third finds no room.
  auto first = std::async(std::launch::async, [&] {
    // Each thread has its own client, so a held request doesn't tie up c, which has to send the
    // third.
    auto cl = server.Client();
    return Submit(cl, ticket, "5", "5")->status;
  });
  // The worker must have taken the first replay before the second is sent. Otherwise the first
  // could still fill the only queue place and the second would get the 503.
  verifier.WaitStarted(1);
  auto second = std::async(std::launch::async, [&] {
    auto cl = server.Client();
    return Submit(cl, ticket, "6", "6")->status;
  });
  while (server.verified()->queued() < 1) std::this_thread::yield();
  // Runs on the test's own thread while the verifier is held, so it has to be answered without
  // waiting for a worker.
  auto third = Submit(c, ticket, "7", "7");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 503) << third->body;
  EXPECT_EQ(third->get_header_value("Retry-After"), "2");
  // Must come before the two get() calls, which wait for answers that held verifications can't
  // give.
  verifier.Hold(false);
  EXPECT_EQ(first.get(), 200);
  EXPECT_EQ(second.get(), 200);
}

// Fetches the board anew on each call and without a ticket, so it shows the current state as the
// public sees it. at() throws when there is no such row.
nlohmann::json PublicEntry(httplib::Client& c, std::size_t i) {
  return Json(c.Get("/v1/public/leaderboard"))["entries"].at(i);
}

TEST(VerifiedScores, EachEntrysReplayIsPublicAndOneRunBelongsToOnePlayer) {
  FakeVerifier verifier;
  HttpOptions options = ApiServer::Defaults();
  const test_support::TempFolder folder;
  // A path inside a new temporary folder that is never created, so the server surely finds no web
  // game there.
  options.web_root = folder / "no-web-game-here";
  ApiServer server(options, &verifier);
  auto c = server.Client();
  const std::string ana = Login(c, "device-ana");
  ASSERT_EQ(Submit(c, ana, "120", "120")->status, 200);
  const std::string id = PublicEntry(c, 0)["replay_id"].get<std::string>();

  auto file = c.Get("/v1/replay/" + id);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->body, "120");
  EXPECT_EQ(file->get_header_value("Content-Type"), "application/octet-stream");

  // The page links the row to it; without the web game the link is the file.
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("href=\"/v1/replay/" + id + "\">watch</a>"), std::string::npos) << page->body;

  // The same run under another ticket is refused with its reason, and nothing of it is stored.
  const std::string bea = Login(c, "device-bea");
  // The fake accepts this replay for this value, so the 422 can come just from the run already
  // belonging to the first player.
  auto stolen = Submit(c, bea, "120", "120");
  ASSERT_TRUE(stolen);
  EXPECT_EQ(stolen->status, 422);
  EXPECT_NE(Json(stolen)["message"].get<std::string>().find("already submitted by another player"), std::string::npos);
  EXPECT_EQ(Json(c.Get("/v1/public/leaderboard"))["entries"].size(), 1u);

  // A new best replaces the replay: the old address names nothing now.
  ASSERT_EQ(Submit(c, ana, "130", "130")->status, 200);
  const std::string newer = PublicEntry(c, 0)["replay_id"].get<std::string>();
  EXPECT_NE(newer, id);
  EXPECT_EQ(c.Get("/v1/replay/" + id)->status, 404);
  EXPECT_EQ(c.Get("/v1/replay/" + newer)->body, "130");

  // Covers an id that names nothing, an encoded path, the real id cut short and extended, upper
  // case, and no id. All get the same 404, so the answer doesn't tell a malformed id from an
  // unknown one.
  for (const std::string& bad : {std::string("0123456789abcdef"), std::string("..%2F..%2Fetc%2Fpasswd"),
                                 id.substr(0, 15), id + "0", std::string("0123456789ABCDEF"), std::string("")}) {
    auto r = c.Get("/v1/replay/" + bad);
    ASSERT_TRUE(r) << bad;
    EXPECT_EQ(r->status, 404) << bad << " " << r->body;
  }
}

TEST(VerifiedScores, WithTheWebGameServedThePageWatchesInTheBrowser) {
  FakeVerifier verifier;
  HttpOptions options = ApiServer::Defaults();
  const test_support::TempFolder web;
  // This index.html is all the test puts in the folder, and it is enough for the page to link to
  // the player under /play/ and not to the replay file.
  test_support::WriteFile(web / "index.html", "<!DOCTYPE html>");
  options.web_root = web.path();
  ApiServer server(options, &verifier);
  auto c = server.Client();
  ASSERT_EQ(Submit(c, Login(c, "device-web"), "42", "42")->status, 200);
  const std::string id = PublicEntry(c, 0)["replay_id"].get<std::string>();
  EXPECT_NE(c.Get("/")->body.find("href=\"/play/?replay=" + id + "\">watch</a>"), std::string::npos);
}

TEST(VerifiedScores, WithoutAVerifierTheRouteTakesTheScoreAsTold) {
  ApiServer server;
  auto c = server.Client();
  const std::string ticket = Login(c, "device-c");
  // The body doesn't spell 77, so the fake would have refused it; with no verifier given the score
  // is stored, and the answer marks it as not verified.
  auto r = Submit(c, ticket, "77", "anything");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(Json(r)["verified"], false);
  EXPECT_EQ(BoardValueOf(c, ticket), 77);
}

}  // namespace
}  // namespace server
