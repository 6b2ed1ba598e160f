// The browser build's leaderboard: the HTTP service, through fetch. The
// embedded SQLite board is a desktop feature (it would double the download).
#include <stdexcept>

#include "app/leaderboard_client_factory.h"
#include "app/leaderboard_endpoint.h"
#include "framework/platform/web/fetch_leaderboard_client.h"
#include "framework/services/leaderboard_fake_client.h"

namespace fw {

// No embedded board here, so nothing for a verifier to check in the page itself.
std::unique_ptr<LeaderboardClient> CreateLeaderboardClient(const std::string& endpoint, MainThreadQueue& main_thread,
                                                           std::chrono::milliseconds timeout,
                                                           std::shared_ptr<server::ScoreVerifier>, const std::string&) {
  if (app::IsServerEndpoint(endpoint))
    return std::make_unique<FetchLeaderboardClient>(endpoint, main_thread, timeout);
  // A replay being watched keeps its scores off every board, and the page has
  // no embedded one (the benchmarks' headless match asks for it): their
  // requests simply stay unanswered (the match does not depend on them).
  if (endpoint.rfind("embedded:", 0) == 0) return std::make_unique<FakeLeaderboardClient>(main_thread);
  throw std::invalid_argument("the browser build wants --leaderboard http://HOST:PORT or https://HOST (the page's own "
                              "server), not '" + endpoint + "'");
}

}  // namespace fw
