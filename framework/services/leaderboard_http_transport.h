// The service over HTTP (a running kestrumble-server): JSON bodies, the
// session ticket as a bearer token, TLS when the URL says https.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "framework/services/leaderboard_transport.h"

namespace httplib { class Client; }

namespace fw {

struct LeaderboardWireRequest;

class HttpLeaderboardTransport : public LeaderboardTransport {
 public:
  /// `base_url` is http://host:port or https://host[:port], optionally with a
  /// path prefix; `timeout` bounds connecting and each read and write.
  /// Throws std::invalid_argument for a URL it cannot use.
  explicit HttpLeaderboardTransport(const std::string& base_url,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~HttpLeaderboardTransport() override;

  LeaderboardOutcome<LeaderboardSession> Login(const LeaderboardLoginRequest& request) override;
  LeaderboardOutcome<LeaderboardDisplayNameResult> UpdateDisplayName(const std::string& ticket,
                                                                    const std::string& display_name) override;
  /// One score with a replay goes to the verified-score endpoint, the replay as the body.
  LeaderboardOutcome<LeaderboardStatisticsResult> UpdateStatisticsWithReplay(
      const std::string& ticket, const std::vector<StatisticUpdate>& statistics,
      const std::vector<std::uint8_t>& replay) override;
  LeaderboardOutcome<std::vector<std::uint8_t>> FetchReplay(const std::string& replay_id) override;
  LeaderboardOutcome<LeaderboardStatisticsResult> UpdateStatistics(
      const std::string& ticket, const std::vector<StatisticUpdate>& statistics) override;
  LeaderboardOutcome<LeaderboardResult> GetLeaderboard(const std::string& ticket,
                                                       const LeaderboardRequest& request) override;

 private:
  template <typename T, typename ReadAnswer>
  LeaderboardOutcome<T> Exchange(const LeaderboardWireRequest& request, const std::string& ticket, ReadAnswer&& read);

  std::unique_ptr<httplib::Client> client_;
  std::string prefix_;  // path prefix without a trailing slash
};

}  // namespace fw
