// How the asynchronous client reaches the service: blocking calls, made only
// on the client's worker thread. The session ticket is handed in and out so
// that a transport keeps no login state of its own.
#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <variant>

#include "framework/services/leaderboard_client.h"

namespace fw {

template <typename T>
using LeaderboardOutcome = std::variant<T, LeaderboardError>;

struct LeaderboardSession {
  std::string ticket;
  LeaderboardLoginResult result;
};

class LeaderboardTransport {
 public:
  virtual ~LeaderboardTransport() = default;
  virtual LeaderboardOutcome<LeaderboardSession> Login(const LeaderboardLoginRequest& request) = 0;
  virtual LeaderboardOutcome<LeaderboardDisplayNameResult> UpdateDisplayName(const std::string& ticket,
                                                                            const std::string& display_name) = 0;
  virtual LeaderboardOutcome<LeaderboardStatisticsResult> UpdateStatistics(
      const std::string& ticket, const std::vector<StatisticUpdate>& statistics) = 0;
  virtual LeaderboardOutcome<LeaderboardResult> GetLeaderboard(const std::string& ticket,
                                                               const LeaderboardRequest& request) = 0;
  /// False when the board is in this process; fixed for the transport's life.
  virtual bool NeedsNetwork() const { return true; }
  /// The same update with the run's replay (possibly empty) for a service that
  /// verifies scores; a transport that has no use for it sends the plain update.
  virtual LeaderboardOutcome<LeaderboardStatisticsResult> UpdateStatisticsWithReplay(
      const std::string& ticket, const std::vector<StatisticUpdate>& statistics, const std::vector<std::uint8_t>&) {
    return UpdateStatistics(ticket, statistics);
  }
  /// The bytes of a board entry's replay; a service that keeps none says so.
  virtual LeaderboardOutcome<std::vector<std::uint8_t>> FetchReplay(const std::string& replay_id) {
    (void)replay_id;
    return LeaderboardError{"FetchReplay", 0, "unsupported", "this leaderboard keeps no replays"};
  }
};

}  // namespace fw
