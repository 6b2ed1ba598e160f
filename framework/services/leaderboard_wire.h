// The leaderboard service's HTTP wire format, apart from any HTTP library:
// what each call sends (method, path, JSON body) and how an answer (status,
// body) becomes a result or an error. The desktop transport and the
// browser's fetch client both speak through it, so they cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/leaderboard_transport.h"

namespace fw {

struct LeaderboardWireRequest {
  const char* operation = "";  ///< the client call, for error reports
  const char* method = "GET";  ///< "GET" or "POST"
  std::string path;            ///< after the base URL's path prefix, with the query
  std::string body;            ///< JSON for a POST, empty for a GET
  bool authenticated = false;  ///< sends the session ticket as a bearer token
  const char* content_type = "application/json";  ///< of the body, for a POST
};

LeaderboardWireRequest WireLogin(const LeaderboardLoginRequest& request);
LeaderboardWireRequest WireUpdateDisplayName(const std::string& display_name);
LeaderboardWireRequest WireUpdateStatistics(const std::vector<StatisticUpdate>& statistics);
LeaderboardWireRequest WireGetLeaderboard(const LeaderboardRequest& request);
/// One score with the replay of the run that made it, for the server to verify.
LeaderboardWireRequest WireUpdateStatisticWithReplay(const StatisticUpdate& statistic,
                                                     const std::vector<std::uint8_t>& replay);

/// The replay of a board entry; an id that is not plain hex is refused
/// before anything is sent.
LeaderboardWireRequest WireFetchReplay(const std::string& replay_id);
/// A replay's answer: its body as bytes.
LeaderboardOutcome<std::vector<std::uint8_t>> ReadReplayAnswer(int status, const std::string& body);

/// No answer arrived: a network failure, a timeout, a refused connection.
LeaderboardError WireNetworkError(const char* operation, std::string message);

/// An answer: 200 with a readable body is the result, anything else the error.
LeaderboardOutcome<LeaderboardSession> ReadLoginAnswer(int status, const std::string& body);
LeaderboardOutcome<LeaderboardDisplayNameResult> ReadDisplayNameAnswer(int status, const std::string& body);
LeaderboardOutcome<LeaderboardStatisticsResult> ReadStatisticsAnswer(int status, const std::string& body);
LeaderboardOutcome<LeaderboardResult> ReadLeaderboardAnswer(int status, const std::string& body);

/// Percent-encodes a query value (RFC 3986 unreserved characters stay as they are).
std::string WireQueryValue(const std::string& value);

}  // namespace fw
