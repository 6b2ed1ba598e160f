// Watching a replay in the page: --replay FILE from the page's files, or a
// board row's replay handed over by the live game (web_runner.cpp).
#include <cstdio>
#include <memory>
#include <string>

#include "app/assets_dir.h"
#include "app/runners.h"
#include "app/web_page_replay.h"
#include "framework/platform/web/browser_frame_loop.h"

namespace app {

PageReplay::PageReplay(const Options& options, fw::Replay replay, fw::SdlRenderer& renderer)
    : options_(options), replay_(std::move(replay)), world_(options_, false, nullptr, &replay_), renderer_(renderer) {}

std::unique_ptr<PageReplay> PageReplay::Start(const Options& options, fw::Replay replay, fw::SdlRenderer& renderer,
                                              std::string& error) {
  std::unique_ptr<PageReplay> page(new PageReplay(options, std::move(replay), renderer));
  PageReplay* p = page.get();
  p->world_.SetRenderer(&renderer);
  fw::SdlInputSource::WindowCallbacks callbacks;
  callbacks.resized = [p](int w, int h) { p->renderer_.SetOutputSize(w, h); };
  p->events_.SetWindowCallbacks(std::move(callbacks));
  p->playback_.emplace(p->replay_, p->world_);
  p->world_.presenter().AddOverlay([p](fw::DrawList& list) {
    const double total = static_cast<double>(p->playback_->totalFrames());
    DrawReplayProgress(list, total > 0 ? static_cast<double>(p->playback_->framesPlayed()) / total : 1.0, p->controls_);
  });
  if (!p->playback_->Start(error)) return nullptr;
  return page;
}

bool PageReplay::Frame(double dt) {
  events_.Poll(world_.engine(), keys_);
  controls_.Read(keys_);
  if (playback_->finished())
    for (const fw::Pointer& pointer : keys_.pointers())
      if (pointer.pressed) controls_.leave = true;
  keys_.EndFrame();
  // A frame after a long stall (a hidden tab) must not leap the replay forward.
  if (dt > 0.25) dt = 0.25;
  if (!PlayDueFrames(*playback_, controls_, dt, owed_, played_)) {
    world_.presenter().Build(world_.engine());
    renderer_.Render(world_.presenter().list());
  }
  if (divergence()) return false;
  return !controls_.leave && !(options_.seconds && played_ >= *options_.seconds);
}

namespace {

// Destroyed in reverse: the replay's world, then the renderer it draws with, then the renderer's log.
struct ShownReplay {
  fw::DebugLog log;
  std::unique_ptr<fw::SdlRenderer> renderer;
  std::unique_ptr<PageReplay> page;
};

}  // namespace

int RunReplayWindow(const Options& options) {
  WatchableReplay replay = LoadWatchableReplay(*options.replay, options.assetsDir);
  if (!replay.replay) {
    std::fprintf(stderr, "kestrumble: %s\n", replay.error.c_str());
    return 1;
  }
  auto shown = std::make_shared<ShownReplay>();
  shown->log.SetEchoToStderr(true);
  fw::SdlRendererConfig config;
  config.assetsDir = FindAssetsDir(options.assetsDir);
  config.log = &shown->log;
  std::string error;
  shown->renderer = fw::SdlRenderer::Create(config, &error);
  if (!shown->renderer) {
    std::fprintf(stderr, "kestrumble: cannot draw in the page: %s\n", error.c_str());
    return 1;
  }
  shown->page = PageReplay::Start(options, std::move(*replay.replay), *shown->renderer, error);
  if (!shown->page) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 1;
  }
  // Escape leaves the replay where it stands; the page offers the game again.
  fw::StartBrowserFrames([shown](double dt) {
    const bool more = shown->page->Frame(dt);
    if (shown->page->divergence()) std::fprintf(stderr, "kestrumble: %s\n", shown->page->divergence()->c_str());
    return more;
  });
  return 0;
}

}  // namespace app
