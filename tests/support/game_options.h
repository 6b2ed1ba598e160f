// The options a test's in-process game starts from: a scene, a data folder of
// the test's own, a fixed seed so that every run plays the same match, and no
// network; the test adds what it is about (a bot, a board, a script).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/options.h"

namespace test_support {

inline app::Options OfflineRun(const std::string& scene, const std::filesystem::path& dataDir, std::uint64_t seed) {
  app::Options o;
  o.scene = scene;
  o.dataDir = dataDir;
  o.seedGiven = true;
  o.seed = seed;
  o.offline = true;
  return o;
}

}  // namespace test_support
