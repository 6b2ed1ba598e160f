// Watching a replay in the window. The recorded frames play at the pace of
// the clock times the chosen speed; the window's own input only drives the
// playback controls and never reaches the game:
//   Space or P   pause and resume        1, 2, 4   normal, double, quadruple speed
//   Escape       leave                   a bar along the bottom shows how far it is
// The window stays on the last frame when the replay is over; --seconds S
// leaves after S recorded seconds (tools, tests).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/game_world.h"
#include "app/replay_controls.h"
#include "app/replay_playback.h"
#include "app/runners.h"
#include "framework/graphics/draw_list.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/runtime/frame_pacer.h"

namespace app {
namespace {

constexpr int kShownFrameMicros = 16667;

// Plays `replay` in `world` (built to play it) until left, closed, over the
// --seconds limit, or diverged (false with `error`).
bool PlayInWindow(GameWorld& world, const fw::Replay& replay, fw::SdlRenderer& renderer, const Options& options,
                  bool& closing, std::string& error) {
  // The window's events go to a state of their own: the game sees only the recorded input.
  fw::SdlInputSource events;
  fw::InputState keys;
  fw::SdlInputSource::WindowCallbacks callbacks;
  callbacks.resized = [&](int w, int h) { renderer.SetOutputSize(w, h); };
  callbacks.closeRequested = [&] { closing = true; };
  events.SetWindowCallbacks(std::move(callbacks));

  ReplayPlayback playback(replay, world);
  ReplayControls controls;
  world.presenter().AddOverlay([&](fw::DrawList& list) {
    const double total = static_cast<double>(playback.totalFrames());
    DrawReplayProgress(list, total > 0 ? static_cast<double>(playback.framesPlayed()) / total : 1.0, controls);
  });
  if (!playback.Start(error)) return false;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // Without vsync (a shown frame may play several recorded ones) the loop paces itself.
  fw::FramePacer pacer{std::chrono::microseconds(kShownFrameMicros)};
  double owed = 0.0;    // real seconds of replay due and not yet played
  double played = 0.0;  // recorded seconds played; --seconds ends the watching there
  while (!closing && !controls.leave && !(options.seconds && played >= *options.seconds)) {
    events.Poll(world.engine(), keys);
    controls.Read(keys);
    keys.EndFrame();
    const auto now = Clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    last = now;
    const bool stepped = PlayDueFrames(playback, controls, real, owed, played);
    // Paused, finished or between recorded frames: the scene is drawn again as it stands.
    if (!stepped) {
      world.presenter().Build(world.engine());
      renderer.Render(world.presenter().list());
    }
    std::this_thread::sleep_until(pacer.NextDeadline(Clock::now()));
  }
  if (playback.divergence()) {
    error = *playback.divergence();
    return false;
  }
  return true;
}

}  // namespace

bool WatchReplayInWindow(const Options& options, const std::vector<std::uint8_t>& bytes, fw::SdlRenderer& renderer,
                         bool& closing, std::string& error) {
  WatchableReplay replay = LoadWatchableReplay(bytes, "the board's replay", options.assetsDir);
  if (!replay.replay) {
    error = replay.error;
    return false;
  }
  Options watching = options;
  watching.seconds.reset();  // the live run's limit is not the replay's
  GameWorld world(watching, false, nullptr, &*replay.replay);
  world.SetRenderer(&renderer);
  return PlayInWindow(world, *replay.replay, renderer, watching, closing, error);
}

int RunReplayWindow(const Options& options) {
  WatchableReplay replay = LoadWatchableReplay(*options.replay, options.assetsDir);
  if (!replay.replay) {
    std::fprintf(stderr, "kestrumble: %s\n", replay.error.c_str());
    return 1;
  }
  std::string error;
  GameWorld world(options, false, nullptr, &*replay.replay);
  fw::SdlRendererConfig config;
  config.assetsDir = world.assetsDir();
  config.log = &world.log();
  config.vsync = false;
  auto renderer = fw::SdlRenderer::Create(config, &error);
  if (!renderer) {
    std::fprintf(stderr, "kestrumble: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  world.SetRenderer(renderer.get());
  bool closing = false;
  if (!PlayInWindow(world, *replay.replay, *renderer, options, closing, error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
