// The two ways the game runs: in a window for a person, or headless for
// tests, benchmarks and tools. Both return the process exit code.
#pragma once

#include <cstdint>
#include <vector>

#include "app/options.h"

namespace fw { class SdlRenderer; }

namespace app {

int RunHeadless(const Options& options);
int RunWindow(const Options& options);
/// Watching --replay FILE in the window.
int RunReplayWindow(const Options& options);
/// Watching a replay's bytes (a board's row) in an open window, with the same
/// controls, until it is left; false with `error` when it cannot be played.
/// `closing` is set when the window is asked to close meanwhile.
bool WatchReplayInWindow(const Options& options, const std::vector<std::uint8_t>& replay, fw::SdlRenderer& renderer,
                         bool& closing, std::string& error);

}  // namespace app
