// The game's client of the online leaderboard service: accounts by custom
// identifier, display names, statistics and leaderboard fetches. Every call
// returns at once; its success or error callback runs later on the main
// thread, from MainThreadQueue::Drain, never on a worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

/// What went wrong with one request. Report() is the readable text for the
/// debug log; none of these fields ever holds the ticket or the custom id.
struct LeaderboardError {
  std::string operation;   ///< "LoginWithCustomId", "UpdateDisplayName", "UpdateStatistics", "GetLeaderboard"
  int http_status = 0;     ///< 0 when no answer came (no network, timeout, unreadable answer)
  std::string error;       ///< the service's short code ("invalid_request", "unauthorized", ...) or "network"
  std::string message;     ///< the service's message, or what the transport saw
  std::string Report() const;
};

struct LeaderboardProfile {
  std::string player_id;
  std::optional<std::string> display_name;  ///< absent until the player sets one
};

struct LeaderboardLoginRequest {
  std::string custom_id;            ///< a credential: kept only to send it
  bool create_account = false;
  bool get_player_profile = false;  ///< ask for the profile in the result
};

struct LeaderboardLoginResult {
  std::string player_id;
  bool newly_created = false;
  std::optional<LeaderboardProfile> profile;  ///< only when asked for
};

struct LeaderboardDisplayNameResult {
  std::string display_name;
};

struct StatisticUpdate {
  std::string name;
  std::int32_t value = 0;
};

struct LeaderboardStatisticsResult {};

struct LeaderboardRequest {
  std::string statistic;
  int start_position = 0;  ///< 0 is the best entry
  int max_count = 10;      ///< 1 to 100
};

struct LeaderboardEntry {
  std::int32_t position = 0;  ///< counts from 0
  std::optional<std::string> display_name;
  std::string player_id;
  std::int32_t value = 0;
};

struct LeaderboardResult {
  std::vector<LeaderboardEntry> entries;  ///< in the service's order, best first
};

template <typename Result>
using LeaderboardCallback = std::function<void(const Result&)>;
using LeaderboardErrorCallback = std::function<void(const LeaderboardError&)>;

class LeaderboardClient {
 public:
  virtual ~LeaderboardClient() = default;

  /// The client keeps the session of the last successful login for the other calls.
  virtual void LoginWithCustomId(const LeaderboardLoginRequest& request,
                                 LeaderboardCallback<LeaderboardLoginResult> on_success,
                                 LeaderboardErrorCallback on_error) = 0;
  virtual void UpdateDisplayName(const std::string& display_name,
                                 LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                                 LeaderboardErrorCallback on_error) = 0;
  virtual void UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                                LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                                LeaderboardErrorCallback on_error) = 0;
  virtual void GetLeaderboard(const LeaderboardRequest& request, LeaderboardCallback<LeaderboardResult> on_success,
                              LeaderboardErrorCallback on_error) = 0;
  /// True when no request is queued or in flight: every result so far has
  /// been handed to the main-thread queue. A headless run waits for it before
  /// each frame, so its trace does not depend on how fast the service answers.
  virtual bool Idle() const { return true; }
  /// False for a board that answers without a network (the embedded one):
  /// telling its player that the ranking needs internet would be untrue.
  virtual bool NeedsNetwork() const { return true; }
};

}  // namespace fw
