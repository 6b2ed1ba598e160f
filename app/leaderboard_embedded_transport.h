// The service core in-process on a SQLite file: the game's default, working
// with no network. The database opens on first use, on the worker thread, so
// a slow or failing disk never stalls a frame; until it opens every call
// reports why it cannot.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "framework/services/leaderboard_transport.h"

namespace server {
class Service;
class ScoreVerifier;
}

namespace fw {

class EmbeddedLeaderboardTransport : public LeaderboardTransport {
 public:
  /// `database` is a SQLite file (created with its folder) or ":memory:".
  explicit EmbeddedLeaderboardTransport(std::filesystem::path database);
  ~EmbeddedLeaderboardTransport() override;
  bool NeedsNetwork() const override { return false; }

  LeaderboardOutcome<LeaderboardSession> Login(const LeaderboardLoginRequest& request) override;
  LeaderboardOutcome<LeaderboardDisplayNameResult> UpdateDisplayName(const std::string& ticket,
                                                                    const std::string& display_name) override;
  LeaderboardOutcome<LeaderboardStatisticsResult> UpdateStatistics(
      const std::string& ticket, const std::vector<StatisticUpdate>& statistics) override;
  LeaderboardOutcome<LeaderboardResult> GetLeaderboard(const std::string& ticket,
                                                       const LeaderboardRequest& request) override;
  /// With a verifier, `statistic` is stored only when its replay reproduces it, as on a verifying server.
  void SetVerifier(std::shared_ptr<server::ScoreVerifier> verifier, std::string statistic);
  LeaderboardOutcome<LeaderboardStatisticsResult> UpdateStatisticsWithReplay(
      const std::string& ticket, const std::vector<StatisticUpdate>& statistics,
      const std::vector<std::uint8_t>& replay) override;
  LeaderboardOutcome<std::vector<std::uint8_t>> FetchReplay(const std::string& replay_id) override;

 private:
  template <typename T, typename F>
  LeaderboardOutcome<T> Call(const char* operation, F&& f);

  std::filesystem::path database_;
  std::unique_ptr<server::Service> service_;
  std::shared_ptr<server::ScoreVerifier> verifier_;
  std::string verifiedStatistic_;
};

/// The embedded default: leaderboard.sqlite3 in the player's data folder.
std::filesystem::path DefaultEmbeddedLeaderboardFile();

}  // namespace fw
