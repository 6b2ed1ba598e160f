// Watching a replay in the page (/play/?replay=ID): the page fetched the
// board's replay into the game's files and names it with --replay. The
// recorded frames play at the pace of the browser's frames times the chosen
// speed, with the same controls as the window; the page's own input never
// reaches the game.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/game_world.h"
#include "app/replay_controls.h"
#include "app/replay_playback.h"
#include "app/runners.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/platform/web/browser_frame_loop.h"

namespace app {
namespace {

// Everything the frames need, alive as long as the page plays the replay.
struct PageReplay {
  PageReplay(const Options& o, fw::Replay r) : options(o), replay(std::move(r)), world(options, false, nullptr, &replay) {}
  Options options;
  fw::Replay replay;
  GameWorld world;
  std::unique_ptr<fw::SdlRenderer> renderer;
  std::optional<ReplayPlayback> playback;
  fw::SdlInputSource events;
  fw::InputState keys;
  ReplayControls controls;
  double owed = 0.0;
  double played = 0.0;
};

}  // namespace

int RunReplayWindow(const Options& options) {
  WatchableReplay replay = LoadWatchableReplay(*options.replay, options.assetsDir);
  if (!replay.replay) {
    std::fprintf(stderr, "kestrumble: %s\n", replay.error.c_str());
    return 1;
  }
  std::string error;
  auto page = std::make_unique<PageReplay>(options, std::move(*replay.replay));
  GameWorld& world = page->world;
  fw::SdlRendererConfig config;
  config.assetsDir = world.assetsDir();
  config.log = &world.log();
  page->renderer = fw::SdlRenderer::Create(config, &error);
  if (!page->renderer) {
    std::fprintf(stderr, "kestrumble: cannot draw in the page: %s\n", error.c_str());
    return 1;
  }
  world.SetRenderer(page->renderer.get());
  PageReplay* p = page.get();
  fw::SdlInputSource::WindowCallbacks callbacks;
  callbacks.resized = [p](int w, int h) { p->renderer->SetOutputSize(w, h); };
  page->events.SetWindowCallbacks(std::move(callbacks));
  page->playback.emplace(page->replay, world);
  world.presenter().AddOverlay([p](fw::DrawList& list) {
    const double total = static_cast<double>(p->playback->totalFrames());
    DrawReplayProgress(list, total > 0 ? static_cast<double>(p->playback->framesPlayed()) / total : 1.0, p->controls);
  });
  if (!page->playback->Start(error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 1;
  }
  fw::StartBrowserFrames([page = std::shared_ptr<PageReplay>(std::move(page))](double dt) {
    PageReplay& g = *page;
    g.events.Poll(g.world.engine(), g.keys);
    g.controls.Read(g.keys);
    g.keys.EndFrame();
    // A frame after a long stall (a hidden tab) must not leap the replay forward.
    if (dt > 0.25) dt = 0.25;
    if (!PlayDueFrames(*g.playback, g.controls, dt, g.owed, g.played)) {
      g.world.presenter().Build(g.world.engine());
      g.renderer->Render(g.world.presenter().list());
    }
    if (g.playback->divergence()) {
      std::fprintf(stderr, "kestrumble: %s\n", g.playback->divergence()->c_str());
      return false;
    }
    // Escape leaves the replay where it stands; the page offers the game again.
    return !g.controls.leave && !(g.options.seconds && g.played >= *g.options.seconds);
  });
  return 0;
}

}  // namespace app
