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
  std::optional<std::string> replay_id = std::nullopt;  ///< set when the entry's run can be watched (FetchReplay)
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
  /// Fetches the replay of an entry (its `replay_id`), to watch it. A board
  /// that keeps no replays answers with an error.
  virtual void FetchReplay(const std::string& replay_id, LeaderboardCallback<std::vector<std::uint8_t>> on_success,
                           LeaderboardErrorCallback on_error) {
    (void)replay_id;
    (void)on_success;
    if (on_error) on_error(LeaderboardError{"FetchReplay", 0, "unsupported", "this leaderboard keeps no replays"});
  }
  /// True when no request is queued or in flight: every result so far has
  /// been handed to the main-thread queue. A headless run waits for it before
  /// each frame, so its trace does not depend on how fast the service answers.
  virtual bool Idle() const { return true; }
  /// False for a board that answers without a network (the embedded one):
  /// telling its player that the ranking needs internet would be untrue.
  virtual bool NeedsNetwork() const { return true; }

  /// Where a score's replay comes from: called on the main thread when a
  /// score goes out, so the replay is the run as it stands at that moment.
  /// A server that verifies scores stores them only with it.
  using ReplaySource = std::function<std::vector<std::uint8_t>()>;
  void SetReplaySource(ReplaySource source) { replaySource_ = std::move(source); }
  /// Where a fetched replay goes to be watched: the program that can show it
  /// (the window) sets it; without one the game offers no watching.
  using ReplayViewer = std::function<void(std::vector<std::uint8_t>)>;
  void SetReplayViewer(ReplayViewer viewer) { replayViewer_ = std::move(viewer); }
  bool CanShowReplays() const { return static_cast<bool>(replayViewer_); }
  /// Hands `replay` to the viewer; on the main thread.
  void ShowReplay(std::vector<std::uint8_t> replay) const {
    if (replayViewer_) replayViewer_(std::move(replay));
  }

 protected:
  std::vector<std::uint8_t> CurrentReplay() const { return replaySource_ ? replaySource_() : std::vector<std::uint8_t>{}; }

 private:
  ReplaySource replaySource_;
  ReplayViewer replayViewer_;
};

}  // namespace fw
