// The thread-free client the browser build uses: the shared queue and
// session over a sender that answers when the test says, on the test's own
// thread, as the browser's fetch answers between frames.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/leaderboard_queued_client.h"
#include "framework/services/leaderboard_wire_exchange.h"

namespace fw {
namespace {

// Drives the queued client on a single thread, with HeldService in place of the network. A call
// goes through the client's queue and WireLeaderboardExchange to the sender, where it waits until
// the test answers it; the outcome then sits in queue_ until Drain() lets Seen note it. No step
// needs a wait or a lock, so the tests can check the state between any two of them. This login
// body supplies the ticket that later requests must carry.
constexpr char kLoginAnswer[] = R"({"session_ticket":"t-1","player_id":"p","newly_created":true})";

// A service held in the test's hand: it records what is sent and answers
// only when told to, unless it is set to answer everything at once.
struct HeldService {
  struct Sent {
    std::string method, path, body, bearer;
    std::function<void(WireAnswer)> done;
  };
  std::deque<Sent> waiting;       // sent, not answered yet
  std::vector<std::string> paths;  // everything ever sent, in order
  // While set, a request is answered inside the send call itself and never enters waiting.
  std::optional<WireAnswer> at_once;

  // The sender keeps a pointer to this object, so the service must outlive a client that can still
  // send.
  WireSender Sender() {
    return [this](const LeaderboardWireRequest& r, const std::string& ticket, std::function<void(WireAnswer)> done) {
      paths.push_back(r.path);
      if (at_once) return done(*at_once);
      // The ticket is noted only for requests marked as authenticated; an empty bearer means none
      // would be sent.
      waiting.push_back({r.method, r.path, r.body, r.authenticated ? ticket : "", std::move(done)});
    };
  }
  Sent Answer(int status, std::string body) {
    // Needs a waiting request. It is taken off the queue before done runs, because done may send
    // the next request and append it to waiting. The answered request is returned so a test can
    // check its ticket.
    Sent s = std::move(waiting.front());
    waiting.pop_front();
    s.done(WireAnswer{status, std::move(body), ""});
    return s;
  }
};

struct Seen {
  std::vector<std::string> events;  // "ok OPERATION" or "error OPERATION CODE"
  template <typename T>
  LeaderboardCallback<T> Ok(std::string name) {
    return [this, name](const T&) { events.push_back("ok " + name); };
  }
  LeaderboardErrorCallback Error() {
    return [this](const LeaderboardError& e) { events.push_back("error " + e.operation + " " + e.error); };
  }
};

class ThreadlessClient : public ::testing::Test {
 protected:
  HeldService service_;
  MainThreadQueue queue_;
  Seen seen_;
  // The initialiser uses service_ and queue_, so both must be declared above it; they are also
  // destroyed after the client.
  std::unique_ptr<QueuedLeaderboardClient> client_ =
      std::make_unique<QueuedLeaderboardClient>(std::make_unique<WireLeaderboardExchange>(service_.Sender()), queue_);

  void Login() { client_->LoginWithCustomId({"device", true, false}, seen_.Ok<LeaderboardLoginResult>("login"), seen_.Error()); }
  void Table() { client_->GetLeaderboard({"KestrumbleScore", 0, 10}, seen_.Ok<LeaderboardResult>("table"), seen_.Error()); }
};

TEST_F(ThreadlessClient, OneRequestAtATimeInOrderWithTheLoginsTicketAndResultsOnlyWhenTheQueueDrains) {
  Login();
  client_->UpdateDisplayName("Ana", seen_.Ok<LeaderboardDisplayNameResult>("name"), seen_.Error());
  Table();
  ASSERT_EQ(service_.waiting.size(), 1u) << "the name must wait for the login's ticket";
  EXPECT_FALSE(client_->Idle());

  // Login is sent without a ticket. Its answer releases the name request at once, which leaves one
  // request waiting again.
  EXPECT_EQ(service_.Answer(200, kLoginAnswer).bearer, "");
  EXPECT_TRUE(seen_.events.empty()) << "callbacks run from the main thread's queue, not inside the answer";
  ASSERT_EQ(service_.waiting.size(), 1u);
  EXPECT_EQ(service_.Answer(200, R"({"display_name":"Ana"})").bearer, "t-1");
  EXPECT_EQ(service_.Answer(200, R"({"entries":[]})").bearer, "t-1");
  // Idle() speaks of requests, not of delivery: it is true here although none of the three
  // callbacks has run.
  EXPECT_TRUE(client_->Idle());
  queue_.Drain();
  EXPECT_EQ(seen_.events, (std::vector<std::string>{"ok login", "ok name", "ok table"}));
}

TEST_F(ThreadlessClient, WithoutASessionCallsAreRefusedHereAndAFailedLoginGivesNone) {
  Table();
  EXPECT_TRUE(service_.paths.empty()) << "a call with no session must not reach the service";
  Login();
  Table();
  // The refused login stores no session, so the table queued behind it fails inside the client
  // with the code "client" and is never sent.
  service_.Answer(401, R"({"error":"unauthorized","message":"no"})");
  EXPECT_TRUE(service_.waiting.empty()) << "the table after a refused login is refused here too";
  EXPECT_TRUE(client_->Idle());
  queue_.Drain();
  EXPECT_EQ(seen_.events, (std::vector<std::string>{"error GetLeaderboard client", "error LoginWithCustomId unauthorized",
                                                    "error GetLeaderboard client"}));
}

TEST_F(ThreadlessClient, EveryKindOfBadAnswerEndsInTheErrorCallback) {
  struct Case {
    WireAnswer answer;
    const char* error;
  };
  // The fields are status, body and transport error text. Status 0 means no HTTP answer came,
  // which gives "network"; an answer that cannot be read gives "bad_response", whether its status
  // is 200 or 503.
  const Case cases[] = {
      {{0, "", "the request timed out"}, "network"},
      {{200, "not json at all", ""}, "bad_response"},
      {{200, R"({"player_id":"p"})", ""}, "bad_response"},  // no ticket in it
      {{503, "", ""}, "bad_response"},
  };
  for (const Case& c : cases) {
    // A fresh Seen per case keeps the comparison to one event. Its callbacks refer to it, so the
    // queue is drained before it goes out of scope.
    Seen seen;
    client_->LoginWithCustomId({"device", true, false}, seen.Ok<LeaderboardLoginResult>("login"), seen.Error());
    ASSERT_EQ(service_.waiting.size(), 1u);
    service_.waiting.front().done(c.answer);
    service_.waiting.pop_front();
    queue_.Drain();
    EXPECT_EQ(seen.events, std::vector<std::string>{std::string("error LoginWithCustomId ") + c.error})
        << c.answer.status << " " << c.answer.body;
  }
}

TEST_F(ThreadlessClient, ReplaysNeedNoSessionAndComeBackAsTheirBytes) {
  std::optional<std::vector<std::uint8_t>> bytes;
  client_->FetchReplay("00ff", [&](const std::vector<std::uint8_t>& b) { bytes = b; }, seen_.Error());
  client_->FetchReplay("../admin", [&](const std::vector<std::uint8_t>&) { FAIL(); }, seen_.Error());
  ASSERT_EQ(service_.waiting.size(), 1u);
  EXPECT_EQ(service_.waiting.front().path, "/v1/replay/00ff");
  // The explicit length keeps the zero byte; without it the string would end after "KR".
  service_.Answer(200, std::string("KR\0\x01", 4));
  ASSERT_EQ(service_.waiting.size(), 1u);
  EXPECT_EQ(service_.waiting.front().path, "/v1/replay/..%2Fadmin") << "an id never steps out of the route";
  service_.Answer(404, R"({"error":"not_found","message":"no such replay"})");
  queue_.Drain();
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'K', 'R', 0, 1}));
  EXPECT_EQ(seen_.events, std::vector<std::string>{"error FetchReplay not_found"});
}

TEST_F(ThreadlessClient, AServiceAnsweringAtOnceStillDeliversEveryCallInOrder) {
  service_.at_once = WireAnswer{200, R"({"entries":[]})", ""};
  Login();  // the table's answer is no login answer: refused as unreadable
  for (int i = 0; i < 2000; ++i) Table();  // would overflow the stack if each answer nested the next request
  EXPECT_TRUE(client_->Idle());
  queue_.Drain();
  // The failed login leaves no session, so the 2000 tables are refused by the client: 1 + 2000
  // events.
  ASSERT_EQ(seen_.events.size(), 2001u);
  EXPECT_EQ(seen_.events.front(), "error LoginWithCustomId bad_response");
  EXPECT_EQ(seen_.events.back(), "error GetLeaderboard client");
}

TEST_F(ThreadlessClient, AnAnswerAfterTheClientIsGoneAndTheRequestsQueuedBehindItAreDropped) {
  Login();
  Table();
  // Moving the request out keeps its done callback alive after the client is destroyed, as with an
  // answer that arrives late.
  HeldService::Sent in_flight = std::move(service_.waiting.front());
  service_.waiting.pop_front();
  client_.reset();
  in_flight.done(WireAnswer{200, kLoginAnswer, ""});
  queue_.Drain();
  EXPECT_TRUE(seen_.events.empty());
  EXPECT_EQ(service_.paths.size(), 1u) << "nothing more is sent for a client that is gone";
}

}  // namespace
}  // namespace fw
