// A counting allocator for benchmark binaries: every operator new of the
// thread that armed it is counted while it is armed. Link alloc_count.cpp into
// a binary to replace the global operator new/delete there; other threads (the
// preference writer, the leaderboard worker) are never counted, as their work
// is not on the frame path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

/// Starts counting this thread's allocations (and resets the count).
void ArmAllocationCount();
/// Stops counting; returns how many allocations this thread made while armed.
std::uint64_t DisarmAllocationCount();
/// With a limit above 0, the first `limit` counted allocations print a backtrace to stderr.
void TraceAllocations(int limit);

}  // namespace bench
