// A headless match in the page (the benchmarks' bot match): the same world
// as the desktop's headless run, played in slices of a few milliseconds
// between the page's animation frames, so the page never stops answering.
// The time the slices take is the match's cost in the page.
#include <cstdio>
#include <memory>

#include "app/game_world.h"
#include "app/headless_match.h"
#include "app/runners.h"
#include "app/trace_observer.h"
#include "framework/platform/web/browser_frame_loop.h"

namespace app {

namespace {

constexpr double kSliceMs = 8.0;  // half a 60 Hz frame
// The page's clock is a call into JavaScript; a step takes about ten
// microseconds, so reading it every 32 steps still ends a slice within a
// fraction of a millisecond of its length.
constexpr int kStepsPerClockRead = 32;

struct PageMatch {
  std::unique_ptr<TraceObserver> trace;  // before the world: its teardown still reports
  std::unique_ptr<GameWorld> world;
  std::unique_ptr<HeadlessMatch> match;
  double busyMs = 0.0;
};

}  // namespace

int RunHeadless(const Options& options, const OffscreenRendererMaker& /*offscreen*/) {
  if (options.replay || options.screenshot) {
    std::fprintf(stderr, "kestrumble: the page plays headless only live matches (no --replay, no --screenshot)\n");
    return 2;
  }
  auto run = std::make_shared<PageMatch>();
  run->world = std::make_unique<GameWorld>(options, true);
  GameWorld& world = *run->world;
  if (options.trace) {
    run->trace = std::make_unique<TraceObserver>(options.trace->string(), options.snapshotEvery);
    if (!run->trace->ok()) {
      std::fprintf(stderr, "kestrumble: cannot write the trace file %s\n", options.trace->c_str());
      return 2;
    }
    world.engine().AddObserver(run->trace.get());
    TraceObserver* t = run->trace.get();
    world.log().AddObserver([t](std::string_view line) { t->OnLog(line); });
  }
  std::string error;
  if (!world.Start(error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  run->match = std::make_unique<HeadlessMatch>(world, options, false);
  fw::StartBrowserFrames([run](double) {
    const double start = fw::PageMilliseconds();
    bool more = true;
    do {
      for (int i = 0; more && i < kStepsPerClockRead; ++i) more = run->match->Step();
    } while (more && fw::PageMilliseconds() - start < kSliceMs);
    run->busyMs += fw::PageMilliseconds() - start;
    if (!more) {
      if (run->trace) {
        run->world->engine().RemoveObserver(run->trace.get());
        run->trace->Flush();
      }
      std::printf("kestrumble: headless match over: %llu frames, %.1f ms busy\n",
                  static_cast<unsigned long long>(run->match->frames()), run->busyMs);
    }
    return more;
  });
  return 0;
}

}  // namespace app
