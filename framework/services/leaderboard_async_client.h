// The real LeaderboardClient: requests run in order on one worker thread over
// a transport (embedded or HTTP); results and errors are posted to the main
// thread's queue. Requests still queued when the client is destroyed are
// dropped without a callback.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_client.h"
#include "framework/services/leaderboard_transport.h"

namespace fw {

class AsyncLeaderboardClient : public LeaderboardClient {
 public:
  AsyncLeaderboardClient(std::unique_ptr<LeaderboardTransport> transport, MainThreadQueue& main_thread);
  /// Waits for the request in progress (at most the transport's timeout).
  ~AsyncLeaderboardClient() override;
  AsyncLeaderboardClient(const AsyncLeaderboardClient&) = delete;
  AsyncLeaderboardClient& operator=(const AsyncLeaderboardClient&) = delete;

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
  bool NeedsNetwork() const override { return transport_->NeedsNetwork(); }

 private:
  void Enqueue(std::function<void()> job);
  void Run();
  template <typename T>
  void Deliver(LeaderboardOutcome<T> outcome, LeaderboardCallback<T> on_success, LeaderboardErrorCallback on_error);
  template <typename T, typename Call>
  void Authenticated(const char* operation, LeaderboardCallback<T> on_success, LeaderboardErrorCallback on_error,
                     Call call);

  std::unique_ptr<LeaderboardTransport> transport_;
  MainThreadQueue& main_thread_;
  std::string ticket_;  // worker thread only
  mutable std::mutex mutex_;
  int busy_ = 0;  // jobs queued or running; guarded by mutex_
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace fw
