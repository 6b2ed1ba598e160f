// Picks the leaderboard transport from the --leaderboard setting.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/leaderboard_client.h"

namespace server { class ScoreVerifier; }

namespace fw {

/// `endpoint`: "" or "embedded" for the in-process service on the data
/// folder's SQLite file, "embedded:PATH" for another file, or an http:// or
/// https:// URL of a kestrumble-server. Throws std::invalid_argument with a
/// readable reason for anything else. With `verifier`, an embedded board
/// stores `verifiedStatistic` only when its replay reproduces it.
std::unique_ptr<LeaderboardClient> CreateLeaderboardClient(const std::string& endpoint, MainThreadQueue& main_thread,
                                                           std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                                           std::shared_ptr<server::ScoreVerifier> verifier = nullptr,
                                                           const std::string& verifiedStatistic = "KestrumbleScore");

}  // namespace fw
