// Frame-level benchmarks (Google Benchmark):
// - BM_MatchFrame: one frame of a busy match through app::GameWorld,
//   headless: the bot plays, the ramp is late (droppings every ~1.5 s and
//   falling fast, all four drop routines and the ramp waiting, pop-ups in
//   flight), the trace is off. The world is played to 150 s of game time
//   first, outside the timing; each iteration is one 1/60 s frame.
//   Reports real time and the worst frame beside CPU time: a frame that
//   waits (for the disk, a lock) costs real time and no CPU.
// - BM_MatchWorstFrameSlowDisk: a whole 8-minute match, every frame timed,
//   with the preference file on a disk that takes 5 ms to write and 40 ms to
//   sync (a slow phone's flash): the worst frame's real time after the two
//   frames that run the scene's first ticks shows whether any frame waits
//   for storage. A frame that blocks (a voluntary context switch: a wait
//   for a lock, the disk, a condition) is counted; one preempted by a busy
//   machine is not, so that count holds where the real time cannot.
// - BM_RoutineWaitResume: one routine's WaitSeconds and its resume by the
//   scheduler, the cost every timed routine pays per step.
// - BM_RoutineRestart: a routine that ends and starts a fresh run of itself,
//   as the drop routines do after every drop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>  // Required for: getrusage (a frame's voluntary context switches)
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/game_world.h"
#include "app/options.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/routine.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/file_preference_backend.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path ScratchFolder() {
  char pattern[] = "/tmp/kestrumble-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

void BM_MatchFrame(benchmark::State& state) {
  const std::filesystem::path data = ScratchFolder();
  std::string error;
  auto options = app::ParseOptions({"--headless", "--scene", "Juego", "--bot", "--bot-skill", "1", "--seed", "1",
                                    "--data-dir", data.string(), "--offline"},
                                   error);
  if (!options) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    app::GameWorld world(*options, true);
    world.log().SetEchoToStderr(false);
    if (!world.Start(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int i = 0; i < 150 * 60; ++i) world.Frame(kFrame);
    double worst = 0.0;
    for (auto _ : state) {
      const auto begin = std::chrono::steady_clock::now();
      world.Frame(kFrame);
      worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["worst_frame_us"] = worst;
  }
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}
// 18,000 frames: from 150 s to 450 s of the match, the ramp climbing to its busiest.
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(18000);

long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// The real file calls behind a disk that is slow to write and slower to sync.
fw::PreferenceDisk SlowDisk() {
  return {[](const std::filesystem::path& file, std::string_view text) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return fw::ReplaceFile(file, text);
          },
          [](const std::filesystem::path& file) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            return fw::SyncReplacedFile(file);
          }};
}

void BM_MatchWorstFrameSlowDisk(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    const std::filesystem::path data = ScratchFolder();
    auto options = app::ParseOptions({"--headless", "--scene", "Juego", "--bot", "--bot-skill", "1", "--seed", "1",
                                      "--data-dir", data.string(), "--offline"},
                                     error);
    if (!options) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The first frames run the scene's first ticks (the pools fill): load work, reported apart.
    constexpr int kLoadFrames = 2;
    double worst = 0.0, total = 0.0, firstFrames = 0.0;
    int frames = 0, worstAt = 0, blocked = 0;
    {
      app::GameWorld world(*options, true, SlowDisk());
      world.log().SetEchoToStderr(false);
      if (!world.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      for (; frames < 482 * 60; ++frames) {
        const long switchesBefore = VoluntarySwitches();
        const auto begin = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        // The thread gave up the CPU of its own accord: it waited for something.
        if (frames >= kLoadFrames && VoluntarySwitches() != switchesBefore) ++blocked;
        if (frames < kLoadFrames) {
          firstFrames = std::max(firstFrames, ms);
          continue;
        }
        if (ms > worst) {
          worst = ms;
          worstAt = frames;
        }
        total += ms;
      }
      state.PauseTiming();  // the store's last sync at the end is the run's, not a frame's
    }
    state.ResumeTiming();
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_index"] = worstAt;
    state.counters["frames_that_blocked"] = blocked;
    state.counters["mean_frame_us"] = 1000.0 * total / (frames - kLoadFrames);
    state.counters["first_frames_ms"] = firstFrames;
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
}
BENCHMARK(BM_MatchWorstFrameSlowDisk)->Unit(benchmark::kMillisecond)->Iterations(1);

// A behaviour whose one routine waits a frame's worth of seconds forever.
class Waiter : public fw::Behaviour {
 public:
  std::string_view typeName() const override { return "Waiter"; }
  fw::Routine Loop() {
    for (;;) {
      ++steps;
      co_await fw::WaitSeconds{0.0f};
    }
  }
  fw::Routine Once() {
    ++steps;
    co_await fw::WaitSeconds{0.0f};
    StartRoutine(Once());
  }
  long steps = 0;
};

struct RoutineWorld {
  fw::DebugLog log;
  fw::Engine engine{log};
  Waiter* waiter = nullptr;
  RoutineWorld() {
    log.SetEchoToStderr(false);
    auto object = engine.NewObject("waiter");
    waiter = object->AddComponent<Waiter>();
    engine.AddRoot(std::move(object));
  }
};

void BM_RoutineWaitResume(benchmark::State& state) {
  RoutineWorld w;
  w.waiter->StartRoutine(w.waiter->Loop());
  fw::RoutineScheduler& routines = w.engine.routines();
  // The scheduler resumes only routines that waited in an earlier frame, so
  // each iteration is a frame of the clock with nothing else in it.
  fw::Clock& clock = w.engine.clock();
  for (auto _ : state) {
    clock.BeginFrame(kFrame);
    routines.ResumeDue();
    clock.EndFrame();
  }
}
BENCHMARK(BM_RoutineWaitResume);

void BM_RoutineRestart(benchmark::State& state) {
  RoutineWorld w;
  w.waiter->StartRoutine(w.waiter->Once());
  fw::RoutineScheduler& routines = w.engine.routines();
  fw::Clock& clock = w.engine.clock();
  for (auto _ : state) {
    clock.BeginFrame(kFrame);
    routines.ResumeDue();
    clock.EndFrame();
  }
}
BENCHMARK(BM_RoutineRestart);

}  // namespace

BENCHMARK_MAIN();
