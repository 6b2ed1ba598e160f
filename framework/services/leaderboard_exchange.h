// How a queued leaderboard client reaches the service: each call starts one
// request and returns; `done` is called exactly once with its outcome, later
// or at once, on whatever thread the transport finishes on (a worker thread
// on the desktop, the page's own thread in a browser). Errors, thrown ones
// included, arrive through `done`: a call never throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/services/leaderboard_transport.h"

namespace fw {

template <typename T>
using LeaderboardDone = std::function<void(LeaderboardOutcome<T>)>;

class LeaderboardExchange {
 public:
  virtual ~LeaderboardExchange() = default;
  virtual void Login(const LeaderboardLoginRequest& request, LeaderboardDone<LeaderboardSession> done) = 0;
  virtual void UpdateDisplayName(const std::string& ticket, const std::string& display_name,
                                 LeaderboardDone<LeaderboardDisplayNameResult> done) = 0;
  /// `replay` is the run behind a single score (possibly empty), for a service that verifies scores.
  virtual void UpdateStatistics(const std::string& ticket, const std::vector<StatisticUpdate>& statistics,
                                const std::vector<std::uint8_t>& replay,
                                LeaderboardDone<LeaderboardStatisticsResult> done) = 0;
  virtual void GetLeaderboard(const std::string& ticket, const LeaderboardRequest& request,
                              LeaderboardDone<LeaderboardResult> done) = 0;
  virtual void FetchReplay(const std::string& replay_id, LeaderboardDone<std::vector<std::uint8_t>> done) = 0;
  /// False when the board is in this process; fixed for the exchange's life.
  virtual bool NeedsNetwork() const { return true; }
};

}  // namespace fw
