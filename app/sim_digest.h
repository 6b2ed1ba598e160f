// The identity of the simulation a replay was recorded with: the digest of the
// code that decides what happens in a match (built in) and of the scene data
// it loads (read from the assets folder in use). Two builds with the same
// digest play a replay the same way; a replay with another one is refused.
#pragma once

#include <filesystem>
#include <string>

namespace app {

/// "<code>-<data>", 16 hex digits each.
std::string SimulationDigest(const std::filesystem::path& assetsDir);

}  // namespace app
