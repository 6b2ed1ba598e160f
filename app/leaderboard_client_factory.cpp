/*
 * Turns the leaderboard setting into a client: the text picks the embedded or the network
 * transport, and the asynchronous client takes ownership of it along with a reference to the main
 * thread's queue.
 */
#include "app/leaderboard_client_factory.h"

#include <stdexcept>

#include "app/leaderboard_embedded_transport.h"
#include "app/leaderboard_endpoint.h"
#include "app/leaderboard_network_transport.h"
#include "framework/services/leaderboard_async_client.h"

namespace fw {

std::unique_ptr<LeaderboardClient> CreateLeaderboardClient(const std::string& endpoint, MainThreadQueue& main_thread,
                                                           std::chrono::milliseconds timeout,
                                                           std::shared_ptr<server::ScoreVerifier> verifier,
                                                           const std::string& verifiedStatistic) {
  std::unique_ptr<LeaderboardTransport> transport;
  // The prefix embedded: is 9 characters long, so embedded:/tmp/a.db opens /tmp/a.db, while an
  // empty setting and plain embedded (8) get the default file. The prefix with no path after it
  // matches nothing here and ends in the throw.
  if (endpoint.empty() || endpoint == "embedded" || (endpoint.rfind("embedded:", 0) == 0 && endpoint.size() > 9)) {
    auto embedded = std::make_unique<EmbeddedLeaderboardTransport>(
        endpoint.size() > 9 ? std::filesystem::path(endpoint.substr(9)) : DefaultEmbeddedLeaderboardFile());
    if (verifier) embedded->SetVerifier(std::move(verifier), verifiedStatistic);
    transport = std::move(embedded);
  } else if (app::IsServerEndpoint(endpoint)) {
    transport = CreateNetworkLeaderboardTransport(endpoint, timeout);
  } else {
    throw std::invalid_argument("--leaderboard wants embedded, embedded:PATH, http://HOST:PORT or https://HOST, not '" +
                                endpoint + "'");
  }
  return std::make_unique<AsyncLeaderboardClient>(std::move(transport), main_thread);
}

}  // namespace fw
