// The game in a browser page: the same world, renderer and input as the
// desktop window, driven by the page's animation frames instead of a loop.
// As in the window, a board row's replay (or --watch ID) is watched in a
// world of its own, and the game starts again at its menu after it.
#include <cstdio>
#include <memory>
#include <string>

#include "app/assets_dir.h"
#include "app/game_world.h"
#include "app/runners.h"
#include "app/web_page_replay.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/platform/web/browser_frame_loop.h"
#include "framework/platform/web/text_entry_web.h"

namespace app {

namespace {

// The live game, alive from its start until the page leaves it.
struct PageGame {
  PageGame(const Options& o, fw::SdlRenderer& r) : options(o), world(options, false), renderer(r) {}
  Options options;
  GameWorld world;
  fw::SdlRenderer& renderer;
  fw::SdlInputSource events;
  fw::WebTextEntry typing{world.inputSystem()};
  double played = 0.0;
  std::uint64_t frames = 0;
};

// What the page shows: the live game or a replay, one at a time, drawn by
// one renderer (the page has one canvas). Destroyed in reverse: the worlds,
// then the renderer they draw with, then its log.
struct Page {
  explicit Page(const Options& o) : live(o) {}
  Options live;
  fw::DebugLog log;
  std::unique_ptr<fw::SdlRenderer> renderer;
  std::unique_ptr<PageGame> game;
  std::unique_ptr<PageReplay> watching;
  std::uint64_t frames = 0;
};

std::unique_ptr<PageGame> StartGame(const Options& options, fw::SdlRenderer& renderer, std::string& error) {
  auto game = std::make_unique<PageGame>(options, renderer);
  GameWorld& world = game->world;
  world.SetRenderer(&renderer);
  world.AcceptReplaysToWatch();
  if (options.screenshot) world.presenter().RequestScreenshot(*options.screenshot, *options.screenshotAt);

  fw::SdlInputSource::WindowCallbacks callbacks;
  PageGame* g = game.get();
  callbacks.resized = [g](int w, int h) {
    g->world.input().SetWindowSize(w, h);
    g->renderer.SetOutputSize(w, h);
  };
  // A hidden tab gets no animation frames; the match pauses as a minimised window does.
  callbacks.minimisedChanged = [g](bool on) { g->world.SetWindowSuspended(on); };
  game->events.SetWindowCallbacks(std::move(callbacks));
  world.AddInputSource(&game->events);
  world.AddInputSource(&game->typing);
  {
    const fw::Viewport v = renderer.viewport();
    world.input().SetWindowSize(v.windowWidth(), v.windowHeight());
  }
  if (!world.Start(error)) return nullptr;
  if (options.watch) world.WatchBoardReplay(*options.watch);
  return game;
}

enum class GameFrame { kGoOn, kOver, kWatch };

GameFrame PlayFrame(PageGame& game, double dt, std::vector<std::uint8_t>& toWatch) {
  GameWorld& w = game.world;
  // A frame after a long stall (a hidden tab) must not leap the match forward.
  if (dt > 0.25) dt = 0.25;
  w.Frame(dt);
  game.typing.Publish(w.engine(), w.input());
  game.played += w.engine().clock().scaledDeltaPrecise();
  ++game.frames;
  if (w.input().KeyPressed("F11")) game.renderer.ToggleFullscreen();
  if (auto replay = w.TakeReplayToWatch()) {
    toWatch = std::move(*replay);
    return GameFrame::kWatch;
  }
  const Options& o = game.options;
  const bool done = w.engine().quitRequested() || (o.frames && game.frames >= *o.frames) ||
                    (o.seconds.value_or(0.0) > 0.0 && game.played >= *o.seconds);
  return done ? GameFrame::kOver : GameFrame::kGoOn;
}

// Back to the game at its menu after a replay (or one that could not be
// played): the saved credits and score are where they were.
bool BackToTheGame(Page& page) {
  page.live.scene = "Menu";
  page.live.screenshot.reset();
  page.live.screenshotAt.reset();
  page.live.watch.reset();
  std::string error;
  page.game = StartGame(page.live, *page.renderer, error);
  if (!page.game) std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
  return page.game != nullptr;
}

bool PageFrame(Page& page, double dt) {
  if (page.watching) {
    if (page.watching->Frame(dt)) return true;
    if (page.watching->divergence())
      std::fprintf(stderr, "kestrumble: cannot watch the replay: %s\n", page.watching->divergence()->c_str());
    page.watching.reset();
    return BackToTheGame(page);
  }
  std::vector<std::uint8_t> toWatch;
  const GameFrame frame = PlayFrame(*page.game, dt, toWatch);
  // The benchmarks time the page against a bare one from this line.
  if (++page.frames == 1) std::printf("kestrumble: first frame at %.1f ms\n", fw::PageMilliseconds());
  if (frame == GameFrame::kGoOn) return true;
  GameWorld& w = page.game->world;
  w.log().Write("window: " + std::to_string(page.renderer->stats().frames) + " frames drawn");
  w.prefs().Flush();
  if (frame == GameFrame::kOver) return false;
  // The live world ends first: a replay's world needs the thread's single instances.
  page.game.reset();
  WatchableReplay replay = LoadWatchableReplay(toWatch, "the board's replay", page.live.assetsDir);
  std::string error = replay.error;
  if (replay.replay) {
    Options watching = page.live;
    watching.seconds.reset();  // the live run's limit is not the replay's
    watching.frames.reset();
    page.watching = PageReplay::Start(watching, std::move(*replay.replay), *page.renderer, error);
  }
  if (page.watching) {
    std::printf("kestrumble: watching the board's replay\n");
    return true;
  }
  std::fprintf(stderr, "kestrumble: cannot watch the replay: %s\n", error.c_str());
  return BackToTheGame(page);
}

}  // namespace

int RunWindow(const Options& options) {
  auto page = std::make_shared<Page>(options);
  page->log.SetEchoToStderr(true);
  fw::SdlRendererConfig config;
  config.assetsDir = FindAssetsDir(options.assetsDir);
  config.log = &page->log;
  config.keepFrames = options.screenshot.has_value();
  std::string error;
  page->renderer = fw::SdlRenderer::Create(config, &error);
  if (!page->renderer) {
    std::fprintf(stderr, "kestrumble: cannot draw in the page: %s\n", error.c_str());
    return 1;
  }
  page->game = StartGame(options, *page->renderer, error);
  if (!page->game) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  fw::StartBrowserFrames([page](double dt) { return PageFrame(*page, dt); });
  return 0;
}

}  // namespace app

namespace app {

// The page is one program: what needs its canvas runs here, and a headless
// run with a screenshot is refused by the page's headless runner.
int RunWithWindow(const Options& options, char** /*argv*/) {
  if (options.headless) return RunHeadless(options);
  return options.replay ? RunReplayWindow(options) : RunWindow(options);
}

}  // namespace app
