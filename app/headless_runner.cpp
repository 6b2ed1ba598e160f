/*
 * Plays one run to its end with no window and returns the program's exit status. The world is
 * built first, then the trace and the offscreen renderer are attached, and only then does the run
 * start, so both are in place for its first frame. From there control splits: a replay is stepped
 * until the playback finishes, a live match until HeadlessMatch stops.
 */
#include <cstdio>
#include <memory>

#include "app/game_world.h"
#include "app/headless_match.h"
#include "app/replay_playback.h"
#include "app/runners.h"
#include "app/trace_observer.h"
#include "framework/replay/replay_reader.h"

namespace app {

int RunHeadless(const Options& options, const OffscreenRendererMaker& makeOffscreen) {
  std::optional<fw::Replay> replay;
  if (options.replay) {
    WatchableReplay loaded = LoadWatchableReplay(*options.replay, options.assetsDir);
    if (!loaded.replay) {
      std::fprintf(stderr, "kestrumble: %s\n", loaded.error.c_str());
      return 1;
    }
    // The world gets a pointer to this object and the playback a reference, so it must stay in
    // place until both are gone.
    replay = std::move(loaded.replay);
  }
  // Declared before the world, so the world's teardown can still report to it.
  std::unique_ptr<TraceObserver> trace;
  GameWorld world(options, true, nullptr, replay ? &*replay : nullptr);
  if (options.trace) {
    trace = std::make_unique<TraceObserver>(options.trace->string(), options.snapshotEvery);
    if (!trace->ok()) {
      std::fprintf(stderr, "kestrumble: cannot write the trace file %s\n", options.trace->c_str());
      return 2;
    }
    world.engine().AddObserver(trace.get());
    TraceObserver* t = trace.get();
    world.log().AddObserver([t](std::string_view line) { t->OnLog(line); });
  }
  std::unique_ptr<fw::Renderer> offscreen;
  if (options.screenshot) {
    std::string error = "this program draws nothing";
    if (makeOffscreen) offscreen = makeOffscreen(world, error);
    if (!offscreen) {
      std::fprintf(stderr, "kestrumble: cannot render offscreen for the screenshot: %s\n", error.c_str());
      return 1;
    }
    world.SetRenderer(offscreen.get());
    world.presenter().RequestScreenshot(*options.screenshot, *options.screenshotAt);
  }
  std::string error;
  if (replay) {
    ReplayPlayback playback(*replay, world);
    if (!playback.Start(error)) {
      std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
      return 1;
    }
    while (!playback.finished()) {
      world.WaitForServices();
      playback.Step();
    }
    world.WaitForServices();
    if (trace) {
      // Detached first, so the flush follows the last engine event the trace takes. The divergence
      // is looked at afterwards, so a diverged run leaves its trace too.
      world.engine().RemoveObserver(trace.get());
      trace->Flush();
    }
    if (playback.divergence()) {
      std::fprintf(stderr, "kestrumble: %s\n", playback.divergence()->c_str());
      return 1;
    }
    return 0;
  }
  if (!world.Start(error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  HeadlessMatch match(world, options);
  // Step does all the work. With --at 3, the default frame time and no length given, the run ends
  // at 3 + 2/60, about 3.03 s, just past the picture.
  while (match.Step()) {
  }
  if (trace) {
    world.engine().RemoveObserver(trace.get());
    trace->Flush();
  }
  // A run can end before the asked time, as with --seconds 2 --at 5; that counts as a failure.
  if (options.screenshot && world.presenter().screenshotState() != fw::ScenePresenter::ScreenshotState::Saved) {
    std::fprintf(stderr, "kestrumble: the screenshot at %.3f s was not taken\n", *options.screenshotAt);
    return 1;
  }
  return 0;
}

}  // namespace app
