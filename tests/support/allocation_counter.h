// Counts the heap allocations of a test binary that links the counting
// operator new (test_support_allocation_counter): how a test shows that a
// steady frame allocates nothing. Its own binary, since it replaces the
// global operator new for everything in it.
#pragma once

namespace test_support {

/// Allocations through the global operator new since the program started.
long AllocationsSoFar();

}  // namespace test_support
