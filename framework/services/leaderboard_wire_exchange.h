// A leaderboard exchange over any asynchronous HTTP sender: each call
// becomes its wire request, and the answer (or why none came) becomes the
// outcome. The browser build sends with fetch; tests send to a fake.
#pragma once

#include <functional>
#include <string>

#include "framework/services/leaderboard_exchange.h"
#include "framework/services/leaderboard_wire.h"

namespace fw {

/// One answer: the HTTP status (0 when none came) and the body, or why none came.
struct WireAnswer {
  int status = 0;
  std::string body;
  std::string failure;
};

/// Sends `request` (with `ticket` as its bearer token when it is
/// authenticated) and calls `done` once with the answer.
using WireSender = std::function<void(const LeaderboardWireRequest& request, const std::string& ticket,
                                      std::function<void(WireAnswer)> done)>;

class WireLeaderboardExchange : public LeaderboardExchange {
 public:
  explicit WireLeaderboardExchange(WireSender send) : send_(std::move(send)) {}

  void Login(const LeaderboardLoginRequest& request, LeaderboardDone<LeaderboardSession> done) override;
  void UpdateDisplayName(const std::string& ticket, const std::string& display_name,
                         LeaderboardDone<LeaderboardDisplayNameResult> done) override;
  void UpdateStatistics(const std::string& ticket, const std::vector<StatisticUpdate>& statistics,
                        const std::vector<std::uint8_t>& replay,
                        LeaderboardDone<LeaderboardStatisticsResult> done) override;
  void GetLeaderboard(const std::string& ticket, const LeaderboardRequest& request,
                      LeaderboardDone<LeaderboardResult> done) override;
  void FetchReplay(const std::string& replay_id, LeaderboardDone<std::vector<std::uint8_t>> done) override;

 private:
  template <typename T, typename Build, typename Read>
  void Exchange(const char* operation, Build build, const std::string& ticket, Read read, LeaderboardDone<T> done);

  WireSender send_;
};

}  // namespace fw
