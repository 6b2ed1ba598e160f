// The wire format both leaderboard transports speak: query values are
// escaped, and every kind of answer maps to a result or a readable error.
#include "framework/services/leaderboard_wire.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Checks the wire functions as plain calls, with no client, queue or server: the query and path
// builders on one side, and on the other the readers that turn a status and a body into either a
// result or a LeaderboardError. Escaping works byte by byte and leaves letters, digits and - . _ ~
// as they are.
TEST(LeaderboardWire, QueryValuesAreEscaped) {
  EXPECT_EQ(WireQueryValue("KestrumbleScore"), "KestrumbleScore");
  EXPECT_EQ(WireQueryValue("a b&c=d/e?"), "a%20b%26c%3Dd%2Fe%3F");
  EXPECT_EQ(WireQueryValue("x' OR 1=1"), "x%27%20OR%201%3D1");
  // The accented letter is two bytes in UTF-8, C3 and A9, and each becomes its own escape.
  EXPECT_EQ(WireQueryValue("\xC3\xA9-._~"), "%C3%A9-._~");
  EXPECT_EQ(WireGetLeaderboard({"a&b", 3, 7}).path, "/v1/leaderboard?statistic=a%26b&start=3&max=7");
}

TEST(LeaderboardWire, AnswersBecomeResultsOrErrors) {
  struct Case {
    int status;
    const char* body;
    bool ok;
    const char* error;
  };
  // A 200 is not enough for success: the body must also have the expected shape. For other
  // statuses the error code comes from the body if it can be read, otherwise it is "bad_response".
  const Case cases[] = {
      {200, R"({"entries":[{"position":0,"display_name":"Ana","player_id":"p","value":5}]})", true, ""},
      {200, R"([1,2])", false, "bad_response"},
      {200, R"({"entries":[{"position":"first"}]})", false, "bad_response"},
      {200, "not json", false, "bad_response"},
      {401, R"({"error":"unauthorized","message":"ticket expired"})", false, "unauthorized"},
      {502, "<html>bad gateway</html>", false, "bad_response"},
  };
  for (const auto& c : cases) {
    const auto out = ReadLeaderboardAnswer(c.status, c.body);
    ASSERT_EQ(std::holds_alternative<LeaderboardResult>(out), c.ok) << c.body;
    if (c.ok) {
      const auto& r = std::get<LeaderboardResult>(out);
      ASSERT_EQ(r.entries.size(), 1u);
      EXPECT_EQ(r.entries[0].display_name.value_or(""), "Ana");
    } else {
      const auto& e = std::get<LeaderboardError>(out);
      EXPECT_EQ(e.error, c.error) << c.body;
      // The status is kept even for an unreadable body, so a bad answer can be an error with
      // status 200.
      EXPECT_EQ(e.http_status, c.status);
      EXPECT_EQ(e.operation, "GetLeaderboard");
    }
  }
  const auto login = ReadLoginAnswer(200, R"({"session_ticket":"t","player_id":"p","newly_created":true})");
  ASSERT_TRUE(std::holds_alternative<LeaderboardSession>(login));
  EXPECT_EQ(std::get<LeaderboardSession>(login).ticket, "t");
  EXPECT_EQ(WireNetworkError("UpdateStatistics", "refused").error, "network");
}

TEST(LeaderboardWire, AnEntrysReplayIsNamedAndFetchedAsBytes) {
  const auto board = ReadLeaderboardAnswer(
      200, R"({"entries":[{"position":0,"display_name":"Ana","player_id":"a","value":9,"replay_id":"00ff"},)"
           R"({"position":1,"display_name":null,"player_id":"b","value":5,"replay_id":null},)"
           R"({"position":2,"display_name":"Cy","player_id":"c","value":1}]})");
  ASSERT_TRUE(std::holds_alternative<LeaderboardResult>(board));
  const auto& entries = std::get<LeaderboardResult>(board).entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].replay_id, "00ff");
  // A null replay_id and a missing one read the same: no replay.
  EXPECT_EQ(entries[1].replay_id, std::nullopt);
  EXPECT_EQ(entries[2].replay_id, std::nullopt) << "an older server names no replays";

  // The id comes from an answer: it cannot step out of the route.
  EXPECT_EQ(WireFetchReplay("00ff").path, "/v1/replay/00ff");
  // The dots stay, but the slashes and the question mark are escaped, so the whole id remains one
  // path segment.
  EXPECT_EQ(WireFetchReplay("../../admin?x=1").path, "/v1/replay/..%2F..%2Fadmin%3Fx%3D1");
  EXPECT_FALSE(WireFetchReplay("00ff").authenticated) << "replays are public";

  // The length is 4 letters plus 3 bytes. The zero and the 0xff show that the body is treated
  // neither as a C string nor as text.
  const std::string bytes("KRPL\0\x01\xff", 7);
  const auto ok = ReadReplayAnswer(200, bytes);
  ASSERT_TRUE((std::holds_alternative<std::vector<std::uint8_t>>(ok)));
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(ok), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // On a failure status the body is read as a JSON error and not handed over as replay bytes.
  const auto missing = ReadReplayAnswer(404, R"({"error":"not_found","message":"no such replay"})");
  ASSERT_TRUE(std::holds_alternative<LeaderboardError>(missing));
  EXPECT_EQ(std::get<LeaderboardError>(missing).error, "not_found");
  EXPECT_EQ(std::get<LeaderboardError>(missing).operation, "FetchReplay");
}

}  // namespace
}  // namespace fw
