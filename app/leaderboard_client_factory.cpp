#include "app/leaderboard_client_factory.h"

#include <stdexcept>

#include "app/leaderboard_embedded_transport.h"
#include "framework/services/leaderboard_async_client.h"
#include "framework/services/leaderboard_http_transport.h"

namespace fw {

std::unique_ptr<LeaderboardClient> CreateLeaderboardClient(const std::string& endpoint, MainThreadQueue& main_thread,
                                                           std::chrono::milliseconds timeout) {
  std::unique_ptr<LeaderboardTransport> transport;
  if (endpoint.empty() || endpoint == "embedded") {
    transport = std::make_unique<EmbeddedLeaderboardTransport>(DefaultEmbeddedLeaderboardFile());
  } else if (endpoint.rfind("embedded:", 0) == 0 && endpoint.size() > 9) {
    transport = std::make_unique<EmbeddedLeaderboardTransport>(endpoint.substr(9));
  } else if (endpoint.rfind("http://", 0) == 0 || endpoint.rfind("https://", 0) == 0) {
    transport = std::make_unique<HttpLeaderboardTransport>(endpoint, timeout);
  } else {
    throw std::invalid_argument("--leaderboard wants embedded, embedded:PATH, http://HOST:PORT or https://HOST, not '" +
                                endpoint + "'");
  }
  return std::make_unique<AsyncLeaderboardClient>(std::move(transport), main_thread);
}

}  // namespace fw
