/*
 * Serves a program linked without an HTTP client: asking for a server's board throws, and the
 * exception leaves CreateLeaderboardClient before any client exists.
 */
#include <stdexcept>

#include "app/leaderboard_network_transport.h"

namespace fw {

std::unique_ptr<LeaderboardTransport> CreateNetworkLeaderboardTransport(const std::string& endpoint,
                                                                        std::chrono::milliseconds /*timeout*/) {
  throw std::invalid_argument("this program has no network client for the board at " + endpoint +
                              "; kestrumble runs such a run in its window program");
}

}  // namespace fw
