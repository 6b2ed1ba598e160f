// The two ways the game runs: in a window for a person, or headless for
// tests, benchmarks and tools. Both return the process exit code.
#pragma once

#include "app/options.h"

namespace app {

int RunHeadless(const Options& options);
int RunWindow(const Options& options);
/// Watching --replay FILE in the window.
int RunReplayWindow(const Options& options);

}  // namespace app
