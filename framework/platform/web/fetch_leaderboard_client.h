// The leaderboard client of the browser build: the desktop client's queue,
// session and delivery (QueuedLeaderboardClient), with each request sent by
// the browser's fetch instead of a worker thread, so no thread is needed.
#pragma once

#include <chrono>
#include <string>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_queued_client.h"
#include "framework/services/leaderboard_wire_exchange.h"

namespace fw {

/// Sends wire requests with the browser's fetch to `base_url` (the server's
/// origin and optional path prefix, "" for the page's own origin).
WireSender BrowserFetchSender(std::string base_url, std::chrono::milliseconds timeout);

class FetchLeaderboardClient : public QueuedLeaderboardClient {
 public:
  FetchLeaderboardClient(std::string base_url, MainThreadQueue& main_thread, std::chrono::milliseconds timeout)
      : QueuedLeaderboardClient(
            std::make_unique<WireLeaderboardExchange>(BrowserFetchSender(std::move(base_url), timeout)),
            main_thread) {}
};

}  // namespace fw
