// The two ways the game runs: in a window for a person, or headless for
// tests, benchmarks and tools. Both return the process exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/leaderboard_endpoint.h"

namespace fw {
class Renderer;
class SdlRenderer;
}  // namespace fw

namespace app {

class GameWorld;

/// Makes the renderer a headless screenshot draws with; null with `error` when it cannot.
using OffscreenRendererMaker = std::function<std::unique_ptr<fw::Renderer>(GameWorld& world, std::string& error)>;

/// A headless run; a --screenshot needs `offscreen` (only the window program has one).
int RunHeadless(const Options& options, const OffscreenRendererMaker& offscreen = {});
/// A headless run that draws nothing and talks to no server (its board is the
/// embedded one, or none): the headless program plays it itself.
inline bool PlaysHeadlessAlone(const Options& options) {
  return options.headless && !options.screenshot && !IsServerEndpoint(options.leaderboard) && !options.watch;
}
/// Every other run: the window, a watched replay, a headless screenshot, a
/// run against a server. The window program (which has the window, the sound
/// device and the network client) runs it in this process; the headless
/// program hands it to the window program in place (exec, the same
/// arguments), or returns 1 with the reason it cannot.
int RunWithWindow(const Options& options, char** argv);
int RunWindow(const Options& options);
/// Watching --replay FILE in the window.
int RunReplayWindow(const Options& options);
/// Watching a replay's bytes (a board's row) in an open window, with the same
/// controls, until it is left; false with `error` when it cannot be played.
/// `closing` is set when the window is asked to close meanwhile.
bool WatchReplayInWindow(const Options& options, const std::vector<std::uint8_t>& replay, fw::SdlRenderer& renderer,
                         bool& closing, std::string& error);

}  // namespace app
