// A recording LeaderboardClient for tests of the game: it sends nothing,
// remembers every call, and lets the test complete or fail each pending call.
// Results go through the MainThreadQueue like the real client's, so they
// arrive only when the test drains it, as a frame would.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_client.h"

namespace fw {

class FakeLeaderboardClient : public LeaderboardClient {
 public:
  enum class Operation { kLogin, kUpdateDisplayName, kUpdateStatistics, kGetLeaderboard };

  /// One call as the game made it.
  struct Call {
    Operation operation = Operation::kLogin;
    LeaderboardLoginRequest login;              // kLogin
    std::string display_name;                   // kUpdateDisplayName
    std::vector<StatisticUpdate> statistics;    // kUpdateStatistics
    LeaderboardRequest leaderboard;             // kGetLeaderboard
  };

  explicit FakeLeaderboardClient(MainThreadQueue& main_thread) : main_thread_(main_thread) {}

  void LoginWithCustomId(const LeaderboardLoginRequest& request, LeaderboardCallback<LeaderboardLoginResult> on_success,
                         LeaderboardErrorCallback on_error) override;
  void UpdateDisplayName(const std::string& display_name, LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                         LeaderboardErrorCallback on_error) override;
  void UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                        LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                        LeaderboardErrorCallback on_error) override;
  void GetLeaderboard(const LeaderboardRequest& request, LeaderboardCallback<LeaderboardResult> on_success,
                      LeaderboardErrorCallback on_error) override;

  bool NeedsNetwork() const override { return needsNetwork_; }
  /// Stands in for an in-process board (false) or a remote one (true, the default).
  void SetNeedsNetwork(bool on) { needsNetwork_ = on; }

  /// Every call made so far, oldest first (completed ones too).
  const std::vector<Call>& calls() const { return calls_; }
  /// Calls not yet completed or failed, oldest first.
  std::vector<Call> Pending() const;
  std::size_t PendingCount(Operation operation) const;

  // Each completes the oldest pending call of its kind by posting its success
  // callback; false when none is pending.
  bool CompleteLogin(const LeaderboardLoginResult& result);
  bool CompleteDisplayName();  ///< echoes the name that was sent
  bool CompleteStatistics();
  bool CompleteLeaderboard(const LeaderboardResult& result);
  /// Posts the error callback of the oldest pending call of `operation`;
  /// the error's operation field is filled in when empty.
  bool Fail(Operation operation, LeaderboardError error);

 private:
  struct PendingCall {
    Call call;
    LeaderboardCallback<LeaderboardLoginResult> on_login;
    LeaderboardCallback<LeaderboardDisplayNameResult> on_display_name;
    LeaderboardCallback<LeaderboardStatisticsResult> on_statistics;
    LeaderboardCallback<LeaderboardResult> on_leaderboard;
    LeaderboardErrorCallback on_error;
  };
  void Add(PendingCall p);
  std::optional<PendingCall> TakeOldest(Operation operation);

  MainThreadQueue& main_thread_;
  std::vector<Call> calls_;
  std::deque<PendingCall> pending_;
  bool needsNetwork_ = true;
};

/// The operation's name as the real client reports it.
const char* OperationName(FakeLeaderboardClient::Operation operation);

}  // namespace fw
