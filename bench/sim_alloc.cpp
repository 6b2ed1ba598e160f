// The match's frame path, counted: plays a headless match through
// app::GameWorld with the game's own command line and counts the main
// thread's heap allocations (malloc and new, see alloc_count.h) in every frame after the scene has loaded and
// the first ticks have run, and the scene's objects before and after.
//
//   bench_sim_alloc [--warmup-frames N] [--trace-allocations N] <game options>
//
// Prints one JSON line: frames, allocations on the frame path, objects at the
// start and at the end of play. With --trace-allocations N the first N
// counted allocations print their backtrace (for hunting them down).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/game_world.h"
#include "app/options.h"
#include "bench/alloc_count.h"
#include "framework/runtime/game_object.h"

namespace {

std::size_t CountObjects(const fw::GameObject& o) {
  std::size_t n = 1;
  for (const auto& child : o.children()) n += CountObjects(*child);
  return n;
}

std::size_t CountObjects(fw::Engine& engine) {
  std::size_t n = 0;
  for (const auto& root : engine.roots()) n += CountObjects(*root);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  long warmup = 2;
  int trace = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--warmup-frames" || a == "--trace-allocations") && i + 1 < argc) {
      const long v = std::strtol(argv[++i], nullptr, 10);
      if (a == "--warmup-frames")
        warmup = v;
      else
        trace = static_cast<int>(v);
      continue;
    }
    args.push_back(a);
  }
  std::string error;
  auto options = app::ParseOptions(args, error);
  if (!options || !options->seconds || warmup < 0) {
    std::fprintf(stderr, "bench_sim_alloc: %s\n", options ? "needs --seconds S (and warm-up frames >= 0)" : error.c_str());
    return 2;
  }
  app::GameWorld world(*options, true);
  if (!world.Start(error)) {
    std::fprintf(stderr, "bench_sim_alloc: %s\n", error.c_str());
    return 2;
  }
  // The first frames run the first ticks: the pools fill, the routines start.
  double played = 0.0;
  long frame = 0;
  for (; frame < warmup; ++frame) {
    world.Frame(options->dt);
    played += world.engine().clock().scaledDeltaPrecise();
  }
  const std::size_t objectsAtStart = CountObjects(world.engine());
  std::uint64_t allocations = 0, allThreads = 0;
  long framesWithAllocations = 0;
  long counted = 0;
  bench::TraceAllocations(trace);
  const long frameLimit = static_cast<long>(4.0 * *options->seconds / options->dt) + 1;
  for (; frame < frameLimit && played + 1e-9 < *options->seconds; ++frame, ++counted) {
    bench::ArmAllocationCount();
    world.Frame(options->dt);
    const std::uint64_t n = bench::DisarmAllocationCount();
    allocations += n;
    allThreads += bench::AllThreadsAllocationCount();
    if (n > 0) ++framesWithAllocations;
    played += world.engine().clock().scaledDeltaPrecise();
    if (world.engine().quitRequested()) break;
  }
  const std::size_t objectsAtEnd = CountObjects(world.engine());
  std::printf(
      "{\"frames\": %ld, \"allocations\": %llu, \"all_threads_allocations\": %llu, "
      "\"frames_with_allocations\": %ld, \"objects_at_start\": %zu, \"objects_at_end\": %zu, "
      "\"heap_peak_bytes\": %llu}\n",
      counted, static_cast<unsigned long long>(allocations), static_cast<unsigned long long>(allThreads),
      framesWithAllocations, objectsAtStart, objectsAtEnd, static_cast<unsigned long long>(bench::HeapPeakBytes()));
  return 0;
}
