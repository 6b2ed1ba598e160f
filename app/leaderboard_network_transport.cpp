/*
 * Hands the endpoint and timeout on to an HTTP transport; CreateLeaderboardClient has checked the
 * scheme before it calls this.
 */
#include "app/leaderboard_network_transport.h"

#include "framework/services/leaderboard_http_transport.h"

namespace fw {

std::unique_ptr<LeaderboardTransport> CreateNetworkLeaderboardTransport(const std::string& endpoint,
                                                                        std::chrono::milliseconds timeout) {
  return std::make_unique<HttpLeaderboardTransport>(endpoint, timeout);
}

}  // namespace fw
