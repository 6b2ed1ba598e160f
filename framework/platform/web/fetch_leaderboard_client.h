// The leaderboard client of the browser build: the same requests, in the
// same order, as the desktop client's worker, but sent with the browser's
// fetch, so no thread is needed. Results and errors go through the main
// thread's queue exactly as on the desktop. Requests still queued when the
// client is destroyed are dropped without a callback; an answer arriving
// after that is ignored.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_client.h"
#include "framework/services/leaderboard_wire.h"

namespace fw {

class FetchLeaderboardClient : public LeaderboardClient {
 public:
  /// `base_url`: the server's origin and optional path prefix ("" for the
  /// page's own origin).
  FetchLeaderboardClient(std::string base_url, MainThreadQueue& main_thread, std::chrono::milliseconds timeout);
  ~FetchLeaderboardClient() override;
  FetchLeaderboardClient(const FetchLeaderboardClient&) = delete;
  FetchLeaderboardClient& operator=(const FetchLeaderboardClient&) = delete;

  void LoginWithCustomId(const LeaderboardLoginRequest& request, LeaderboardCallback<LeaderboardLoginResult> on_success,
                         LeaderboardErrorCallback on_error) override;
  void UpdateDisplayName(const std::string& display_name, LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                         LeaderboardErrorCallback on_error) override;
  void UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                        LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                        LeaderboardErrorCallback on_error) override;
  void GetLeaderboard(const LeaderboardRequest& request, LeaderboardCallback<LeaderboardResult> on_success,
                      LeaderboardErrorCallback on_error) override;
  bool Idle() const override;

  /// One answer: the HTTP status (0 when none came) and the body, or why none came.
  struct Answer {
    int status = 0;
    std::string body;
    std::string failure;
    bool refused_here = false;  ///< never sent: the client itself refused it
  };

 private:
  struct Job {
    LeaderboardWireRequest request;
    std::function<void(const Answer&)> finish;  // reads the answer and posts the outcome
  };
  struct State;

  void Enqueue(Job job);
  void SendNext();
  template <typename T, typename Read>
  void Queue(LeaderboardWireRequest request, Read read, LeaderboardCallback<T> on_success,
             LeaderboardErrorCallback on_error);

  std::shared_ptr<State> state_;
};

}  // namespace fw
