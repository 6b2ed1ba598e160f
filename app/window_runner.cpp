#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_world.h"
#include "app/runners.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/runtime/frame_pacer.h"

namespace app {
namespace {

long long ClockNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
long long MonotonicNs() { return ClockNs(CLOCK_MONOTONIC); }
// The main thread's CPU: the frame's logic and, with software GL on this
// thread alone (LP_NUM_THREADS=0), its drawing; not the audio or writer threads.
long long ThreadCpuNs() { return ClockNs(CLOCK_THREAD_CPUTIME_ID); }

// KESTRUMBLE_FRAME_STATS=FILE: the benchmarks' report of a windowed run, as
// key=value lines: when the first frame was shown (CLOCK_MONOTONIC ns), the
// frames and seconds of the loop after it, the main thread's CPU seconds over
// those frames, the text textures built, and the
// last frame's quads ("quad KIND W H") for the drawing floor to copy.
void WriteFrameStats(const char* file, long long firstFrameNs, std::uint64_t frames, double loopSeconds,
                     double loopCpuSeconds, const fw::SdlRenderer& renderer) {
  std::FILE* f = std::fopen(file, "w");
  if (!f) {
    std::fprintf(stderr, "kestrumble: cannot write the frame stats to %s\n", file);
    return;
  }
  std::fprintf(f,
               "first_frame_ns=%lld\nframes=%llu\nloop_seconds=%.6f\nloop_cpu_seconds=%.6f\ntext_rasterisations=%llu\n"
               "renderer=%s\n",
               firstFrameNs, static_cast<unsigned long long>(frames), loopSeconds, loopCpuSeconds,
               static_cast<unsigned long long>(renderer.stats().textRasterisations), renderer.driverName().c_str());
  for (const fw::SdlDrawnQuad& q : renderer.lastFrameQuads()) {
    const char* kind = q.kind == fw::SdlDrawnQuad::Kind::Sprite ? "sprite" : q.kind == fw::SdlDrawnQuad::Kind::Text ? "text" : "rect";
    std::fprintf(f, "quad %s %d %d\n", kind, q.width, q.height);
  }
  std::fclose(f);
}

}  // namespace

namespace {

// What ended one live world's loop.
enum class LoopEnd { kClosed, kQuit, kLimit, kWatch };

}  // namespace

int RunWindow(const Options& options) {
  // The renderer outlives each world (a watched replay runs in a world of its
  // own, and the game starts again after it), so its log is the runner's.
  fw::DebugLog windowLog;
  const char* statsFile = std::getenv("KESTRUMBLE_FRAME_STATS");
  std::unique_ptr<fw::SdlRenderer> renderer;
  // Benchmarks measure drawing, not the display's refresh: KESTRUMBLE_VSYNC=0 turns vsync off.
  const char* vsyncSetting = std::getenv("KESTRUMBLE_VSYNC");
  const bool vsyncWanted = !(vsyncSetting && std::strcmp(vsyncSetting, "0") == 0);
  Options live = options;
  for (;;) {
    std::vector<std::uint8_t> toWatch;
    LoopEnd end = LoopEnd::kClosed;
    {
      GameWorld world(live, false);
      if (!renderer) {
        fw::SdlRendererConfig config;
        config.assetsDir = world.assetsDir();
        config.log = &windowLog;
        // An installed game starts from the pixels its first run rasterised;
        // a run that saves nothing (no data folder) keeps nothing either.
        if (!world.dataDir().empty()) config.spriteCacheDir = world.dataDir() / "cache" / "sprites";
        config.vsync = vsyncWanted;
        // Only a screenshot reads a shown frame back; without one every frame goes
        // straight to the screen, saving a full-window copy each frame.
        config.keepFrames = options.screenshot.has_value();
        std::string error;
        renderer = fw::SdlRenderer::Create(config, &error);
        if (!renderer) {
          std::fprintf(stderr, "kestrumble: cannot open the game window: %s\n", error.c_str());
          return 1;
        }
        if (statsFile) renderer->SetRecordQuads(true);
      }
      world.SetRenderer(renderer.get());
      world.AcceptReplaysToWatch();
      if (live.screenshot) world.presenter().RequestScreenshot(*live.screenshot, *live.screenshotAt);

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
      callbacks.fullscreenToggled = [&] { renderer->ToggleFullscreen(); };
      events.SetWindowCallbacks(std::move(callbacks));
      world.AddInputSource(&events);
      {
        const fw::Viewport v = renderer->viewport();
        world.input().SetWindowSize(v.windowWidth(), v.windowHeight());
      }

      std::string error;
      if (!world.Start(error)) {
        std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
        return 2;
      }
      if (live.watch) world.WatchBoardReplay(*live.watch);
      using Clock = std::chrono::steady_clock;
      const double limit = live.seconds.value_or(0.0);
      double played = 0.0;
      if (live.playAhead) {
        // The busiest stretch of a match without the minutes before it: played
        // as a headless run plays them, nothing drawn, then shown from there.
        world.SetRenderer(nullptr);
        while (played + 1e-9 < *live.playAhead && !world.engine().quitRequested()) {
          world.Frame(live.dt);
          played += world.engine().clock().scaledDeltaPrecise();
        }
        world.SetRenderer(renderer.get());
      }
      // Without vsync from the renderer (SDL's software renderer) the loop keeps
      // the display's pace itself; a benchmark's KESTRUMBLE_VSYNC=0 runs flat out.
      std::optional<fw::FramePacer> pacer;
      if (vsyncWanted && !renderer->presentWaitsForDisplay())
        pacer.emplace(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(renderer->displayFrameSeconds())));
      auto last = Clock::now();
      std::uint64_t frames = 0;
      long long firstFrameNs = 0;
      long long loopCpuStartNs = 0;
      auto loopStart = Clock::now();
      for (;;) {
        if (closing) break;
        if (world.engine().quitRequested()) {
          end = LoopEnd::kQuit;
          break;
        }
        const auto now = Clock::now();
        // Whole microseconds: the replay stores each frame time exactly, and these
        // take two bytes where a full double takes eight. The remainder carries over.
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
        const double dt = static_cast<double>(micros.count()) / 1e6;
        last += micros;
        world.Frame(dt);
        played += world.engine().clock().scaledDeltaPrecise();
        if (++frames == 1) {
          firstFrameNs = MonotonicNs();
          loopStart = Clock::now();
          loopCpuStartNs = ThreadCpuNs();
        }
        if (auto replay = world.TakeReplayToWatch()) {
          toWatch = std::move(*replay);
          end = LoopEnd::kWatch;
          break;
        }
        if ((live.frames && frames >= *live.frames) || (limit > 0.0 && played >= limit)) {
          end = LoopEnd::kLimit;
          break;
        }
        // A backgrounded window should not spin a core.
        if (minimised || !focused) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        else if (pacer) std::this_thread::sleep_until(pacer->NextDeadline(Clock::now()));
      }
      world.log().Write("window: " + std::to_string(renderer->stats().frames) + " frames drawn");
      if (statsFile && end != LoopEnd::kWatch) {
        const double loop = std::chrono::duration<double>(Clock::now() - loopStart).count();
        const double cpu = static_cast<double>(ThreadCpuNs() - loopCpuStartNs) / 1e9;
        WriteFrameStats(statsFile, firstFrameNs, frames > 0 ? frames - 1 : 0, loop, cpu, *renderer);
      }
      world.prefs().Flush();
    }  // the live world ends here: a watched replay needs the thread's single instances
    if (end != LoopEnd::kWatch) return 0;
    bool closing = false;
    std::string error;
    if (!WatchReplayInWindow(live, toWatch, *renderer, closing, error))
      std::fprintf(stderr, "kestrumble: cannot watch the replay: %s\n", error.c_str());
    if (closing) return 0;
    // Back to the game, at its menu: the saved credits and score are where they were.
    live.scene = "Menu";
    live.screenshot.reset();
    live.recordFile.reset();  // the first run's file is not written over
    live.watch.reset();
  }
}

}  // namespace app
