// Counts the heap allocations of a test binary that links the counting
// operator new (test_support_allocation_counter): how a test shows that a
// steady frame allocates nothing. Its own binary, since it replaces the
// global operator new for everything in it.
#pragma once

namespace test_support {

/// Allocations since the program started: every operator new, and every
/// malloc, calloc and realloc where no sanitizer owns the heap.
long AllocationsSoFar();

}  // namespace test_support
