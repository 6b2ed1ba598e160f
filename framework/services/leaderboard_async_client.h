// The desktop's LeaderboardClient: requests run in order on one worker
// thread over a blocking transport (embedded or HTTP); the queue, the session
// and the delivery to the main thread's queue are QueuedLeaderboardClient's.
#pragma once

#include <memory>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_queued_client.h"
#include "framework/services/leaderboard_transport.h"

namespace fw {

/// A blocking transport's calls, one at a time on a thread of its own; the
/// request in progress when it is destroyed is waited for (at most the
/// transport's timeout).
std::unique_ptr<LeaderboardExchange> MakeWorkerThreadExchange(std::unique_ptr<LeaderboardTransport> transport);

class AsyncLeaderboardClient : public QueuedLeaderboardClient {
 public:
  AsyncLeaderboardClient(std::unique_ptr<LeaderboardTransport> transport, MainThreadQueue& main_thread)
      : QueuedLeaderboardClient(MakeWorkerThreadExchange(std::move(transport)), main_thread) {}
};

}  // namespace fw
