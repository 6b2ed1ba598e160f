// The leaderboard client's logic, apart from how requests travel: calls go
// out one at a time in the order they were made; a login keeps its session
// ticket for the calls after it; a call that needs a session and has none is
// refused without reaching the service; every result and error is posted to
// the main thread's queue. Requests still queued when the client is
// destroyed are dropped without a callback, and so is an answer that
// arrives after that.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_client.h"
#include "framework/services/leaderboard_exchange.h"

namespace fw {

class QueuedLeaderboardClient : public LeaderboardClient {
 public:
  QueuedLeaderboardClient(std::unique_ptr<LeaderboardExchange> exchange, MainThreadQueue& main_thread);
  /// Ends the exchange (a worker thread waits for the request in progress).
  ~QueuedLeaderboardClient() override;
  QueuedLeaderboardClient(const QueuedLeaderboardClient&) = delete;
  QueuedLeaderboardClient& operator=(const QueuedLeaderboardClient&) = delete;

  void LoginWithCustomId(const LeaderboardLoginRequest& request, LeaderboardCallback<LeaderboardLoginResult> on_success,
                         LeaderboardErrorCallback on_error) override;
  void UpdateDisplayName(const std::string& display_name, LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                         LeaderboardErrorCallback on_error) override;
  void UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                        LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                        LeaderboardErrorCallback on_error) override;
  void GetLeaderboard(const LeaderboardRequest& request, LeaderboardCallback<LeaderboardResult> on_success,
                      LeaderboardErrorCallback on_error) override;
  void FetchReplay(const std::string& replay_id, LeaderboardCallback<std::vector<std::uint8_t>> on_success,
                   LeaderboardErrorCallback on_error) override;
  bool Idle() const override;
  bool NeedsNetwork() const override { return needs_network_; }

  /// What a finished request leaves: the callback to post (empty when the
  /// caller gave none) and, after a login, the session's ticket.
  struct Delivery {
    std::function<void()> post;
    std::optional<std::string> ticket;
  };
  using Finish = std::function<void(Delivery)>;
  /// One request: starts with the current ticket ("" before any login) and calls `finish` once.
  using Job = std::function<void(const std::string& ticket, Finish finish)>;
  struct State;  ///< the queue and session, shared with the answers still on their way

 private:
  void Enqueue(Job job);
  template <typename T, typename Call>
  void Authenticated(const char* operation, LeaderboardCallback<T> on_success, LeaderboardErrorCallback on_error,
                     Call call);

  const bool needs_network_;
  std::shared_ptr<State> state_;
  std::unique_ptr<LeaderboardExchange> exchange_;  // after state_: ends first, while state_ still exists
};

}  // namespace fw
