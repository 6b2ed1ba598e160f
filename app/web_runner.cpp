// The game in a browser page: the same world, renderer and input as the
// desktop window, driven by the page's animation frames instead of a loop.
#include <cstdio>
#include <memory>
#include <string>

#include "app/game_world.h"
#include "app/runners.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/platform/web/browser_frame_loop.h"
#include "framework/platform/web/text_entry_web.h"

namespace app {

namespace {

// Everything the frames need; it lives as long as the page runs the game.
struct PageGame {
  explicit PageGame(const Options& o) : options(o), world(options, false) {}
  Options options;
  GameWorld world;
  std::unique_ptr<fw::SdlRenderer> renderer;
  fw::SdlInputSource events;
  fw::WebTextEntry typing{world.inputSystem()};
  bool hidden = false;
  double played = 0.0;
  std::uint64_t frames = 0;
};

}  // namespace

int RunWindow(const Options& options) {
  auto game = std::make_unique<PageGame>(options);
  GameWorld& world = game->world;
  fw::SdlRendererConfig config;
  config.assetsDir = world.assetsDir();
  config.log = &world.log();
  config.keepFrames = options.screenshot.has_value();
  std::string error;
  game->renderer = fw::SdlRenderer::Create(config, &error);
  if (!game->renderer) {
    std::fprintf(stderr, "kestrumble: cannot draw in the page: %s\n", error.c_str());
    return 1;
  }
  fw::SdlRenderer& renderer = *game->renderer;
  world.SetRenderer(&renderer);
  if (options.screenshot) world.presenter().RequestScreenshot(*options.screenshot, *options.screenshotAt);

  fw::SdlInputSource::WindowCallbacks callbacks;
  PageGame* g = game.get();
  callbacks.resized = [g](int w, int h) {
    g->world.input().SetWindowSize(w, h);
    g->renderer->SetOutputSize(w, h);
  };
  // A hidden tab gets no animation frames; the match pauses as a minimised window does.
  callbacks.minimisedChanged = [g](bool on) {
    g->hidden = on;
    g->world.SetWindowSuspended(on);
  };
  game->events.SetWindowCallbacks(std::move(callbacks));
  world.AddInputSource(&game->events);
  world.AddInputSource(&game->typing);
  {
    const fw::Viewport v = renderer.viewport();
    world.input().SetWindowSize(v.windowWidth(), v.windowHeight());
  }
  if (!world.Start(error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  fw::StartBrowserFrames([game = std::shared_ptr<PageGame>(std::move(game))](double dt) {
    GameWorld& w = game->world;
    // A frame after a long stall (a hidden tab) must not leap the match forward.
    if (dt > 0.25) dt = 0.25;
    w.Frame(dt);
    game->typing.Publish(w.engine(), w.input());
    game->played += w.engine().clock().scaledDeltaPrecise();
    // The benchmarks time the page against a bare one from this line.
    if (++game->frames == 1) std::printf("kestrumble: first frame at %.1f ms\n", fw::PageMilliseconds());
    if (w.input().KeyPressed("F11")) game->renderer->ToggleFullscreen();
    const Options& o = game->options;
    const bool done = w.engine().quitRequested() || (o.frames && game->frames >= *o.frames) ||
                      (o.seconds.value_or(0.0) > 0.0 && game->played >= *o.seconds);
    if (done) {
      w.log().Write("window: " + std::to_string(game->renderer->stats().frames) + " frames drawn");
      w.prefs().Flush();
    }
    return !done;
  });
  return 0;
}

}  // namespace app
