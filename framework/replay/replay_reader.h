// Reads a replay from bytes that may come from anyone: a server's upload, a
// file left by a crash. Sizes are capped before anything is allocated for
// them; a fault gives one message naming what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/replay/replay.h"

namespace fw {

struct ReplayLimits {
  std::size_t maxCompressedBytes = 1 << 20;      // 1 MiB: a typical run is a few tens of KiB
  std::size_t maxDecompressedBytes = 16 << 20;   // a zip bomb stops here
  std::uint64_t maxFrames = 2'000'000;
  std::size_t maxString = 4096;
};

struct ReplayReadResult {
  std::optional<Replay> replay;  // set when at least the header could be read
  std::string error;             // why nothing, or why only part, could be read
  bool tooLarge = false;         // the bytes or the frames exceed the limits
};

/// Parses `bytes`. An interrupted replay (no End record, the stream cut off)
/// comes back with complete = false and the frames that were whole.
ReplayReadResult ReadReplay(const std::uint8_t* bytes, std::size_t size, const ReplayLimits& limits = {});
ReplayReadResult ReadReplayFile(const std::filesystem::path& file, const ReplayLimits& limits = {});

}  // namespace fw
