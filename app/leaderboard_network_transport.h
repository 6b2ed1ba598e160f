// The leaderboard transport to a kestrumble-server, kept apart from the
// factory so only a program that talks to servers links an HTTP client.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "framework/services/leaderboard_transport.h"

namespace fw {

/// The transport to the server at an http:// or https:// `endpoint`. In the
/// headless program, which hands every networked run to the window program,
/// there is none: it throws std::invalid_argument saying so.
std::unique_ptr<LeaderboardTransport> CreateNetworkLeaderboardTransport(const std::string& endpoint,
                                                                        std::chrono::milliseconds timeout);

}  // namespace fw
