// A counting allocator for benchmark binaries. Link alloc_count.cpp into a
// binary to replace malloc and its kin (and so operator new, which goes
// through malloc) there: every heap allocation of the process is seen, plain
// C ones and those of libraries included, as a heap profiler would.
// While armed it counts the arming thread's allocations (the frame path) and,
// separately, every thread's (the preference writer, the leaderboard worker,
// the sound device's).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

/// Starts counting (and resets both counts).
void ArmAllocationCount();
/// Stops counting; returns how many allocations this thread made while armed.
std::uint64_t DisarmAllocationCount();
/// Allocations by every thread, this one included, during the last armed stretch.
std::uint64_t AllThreadsAllocationCount();
/// The most heap the process held at once (bytes, every thread, from its start).
std::uint64_t HeapPeakBytes();
/// With a limit above 0, the first `limit` counted allocations of the arming
/// thread print a backtrace to stderr.
void TraceAllocations(int limit);

}  // namespace bench
