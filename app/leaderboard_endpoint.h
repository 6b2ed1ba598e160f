// What a --leaderboard value names: a kestrumble-server over the network
// (http:// or https://), or else the embedded board.
#pragma once

#include <string_view>

namespace app {

inline bool IsServerEndpoint(std::string_view endpoint) {
  return endpoint.starts_with("http://") || endpoint.starts_with("https://");
}

}  // namespace app
