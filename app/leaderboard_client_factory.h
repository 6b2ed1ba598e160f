// Picks the leaderboard transport from the --leaderboard setting.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_client.h"

namespace fw {

/// `endpoint`: "" or "embedded" for the in-process service on the data
/// folder's SQLite file, "embedded:PATH" for another file, or an http:// or
/// https:// URL of a kestrumble-server. Throws std::invalid_argument with a
/// readable reason for anything else.
std::unique_ptr<LeaderboardClient> CreateLeaderboardClient(const std::string& endpoint, MainThreadQueue& main_thread,
                                                           std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace fw
