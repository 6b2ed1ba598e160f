#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "app/game_world.h"
#include "app/runners.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/platform/sdl/sdl_renderer.h"

namespace app {
namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// KESTRUMBLE_FRAME_STATS=FILE: the benchmarks' report of a windowed run, as
// key=value lines: when the first frame was shown (CLOCK_MONOTONIC ns), the
// frames and seconds of the loop after it, the text textures built, and the
// last frame's quads ("quad KIND W H") for the drawing floor to copy.
void WriteFrameStats(const char* file, long long firstFrameNs, std::uint64_t frames, double loopSeconds,
                     const fw::SdlRenderer& renderer) {
  std::FILE* f = std::fopen(file, "w");
  if (!f) {
    std::fprintf(stderr, "kestrumble: cannot write the frame stats to %s\n", file);
    return;
  }
  std::fprintf(f, "first_frame_ns=%lld\nframes=%llu\nloop_seconds=%.6f\ntext_rasterisations=%llu\n", firstFrameNs,
               static_cast<unsigned long long>(frames), loopSeconds,
               static_cast<unsigned long long>(renderer.stats().textRasterisations));
  for (const fw::SdlDrawnQuad& q : renderer.lastFrameQuads()) {
    const char* kind = q.kind == fw::SdlDrawnQuad::Kind::Sprite ? "sprite" : q.kind == fw::SdlDrawnQuad::Kind::Text ? "text" : "rect";
    std::fprintf(f, "quad %s %d %d\n", kind, q.width, q.height);
  }
  std::fclose(f);
}

}  // namespace

int RunWindow(const Options& options) {
  GameWorld world(options, false);
  fw::SdlRendererConfig config;
  config.assetsDir = world.assetsDir();
  config.log = &world.log();
  // Benchmarks measure drawing, not the display's refresh: KESTRUMBLE_VSYNC=0 turns vsync off.
  if (const char* v = std::getenv("KESTRUMBLE_VSYNC"); v && std::strcmp(v, "0") == 0) config.vsync = false;
  const char* statsFile = std::getenv("KESTRUMBLE_FRAME_STATS");
  // Only a screenshot reads a shown frame back; without one every frame goes
  // straight to the screen, saving a full-window copy each frame.
  config.keepFrames = options.screenshot.has_value();
  std::string error;
  auto renderer = fw::SdlRenderer::Create(config, &error);
  if (!renderer) {
    std::fprintf(stderr, "kestrumble: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  world.SetRenderer(renderer.get());
  if (statsFile) renderer->SetRecordQuads(true);
  if (options.screenshot) world.presenter().RequestScreenshot(*options.screenshot, *options.screenshotAt);

  fw::SdlInputSource events;
  bool focused = true;
  bool minimised = false;
  bool closing = false;
  fw::SdlInputSource::WindowCallbacks callbacks;
  callbacks.resized = [&](int w, int h) {
    world.input().SetWindowSize(w, h);
    renderer->SetOutputSize(w, h);
  };
  callbacks.focusChanged = [&](bool on) {
    focused = on;
    world.SetWindowSuspended(!focused || minimised);
  };
  callbacks.minimisedChanged = [&](bool on) {
    minimised = on;
    world.SetWindowSuspended(!focused || minimised);
  };
  callbacks.closeRequested = [&] { closing = true; };
  events.SetWindowCallbacks(std::move(callbacks));
  world.AddInputSource(&events);
  {
    const fw::Viewport v = renderer->viewport();
    world.input().SetWindowSize(v.windowWidth(), v.windowHeight());
  }

  if (!world.Start(error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const double limit = options.seconds.value_or(0.0);
  double played = 0.0;
  std::uint64_t frames = 0;
  long long firstFrameNs = 0;
  auto loopStart = Clock::now();
  while (!closing && !world.engine().quitRequested()) {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    world.Frame(dt);
    played += world.engine().clock().scaledDeltaPrecise();
    if (++frames == 1) {
      firstFrameNs = MonotonicNs();
      loopStart = Clock::now();
    }
    const fw::InputState& in = world.input();
    if (in.KeyPressed("F11") || (in.KeyPressed("Return") && (in.KeyHeld("LAlt") || in.KeyHeld("RAlt"))))
      renderer->ToggleFullscreen();
    if (options.frames && frames >= *options.frames) break;
    if (limit > 0.0 && played >= limit) break;
    // vsync paces the frames; a backgrounded window should not spin a core.
    if (minimised || !focused) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  world.log().Write("window: " + std::to_string(renderer->stats().frames) + " frames drawn");
  if (statsFile) {
    const double loop = std::chrono::duration<double>(Clock::now() - loopStart).count();
    WriteFrameStats(statsFile, firstFrameNs, frames > 0 ? frames - 1 : 0, loop, *renderer);
  }
  world.prefs().Flush();
  return 0;
}

}  // namespace app
