// The counting operator new behind allocation_counter.h.
#include "tests/support/allocation_counter.h"

// The counting operator new below is malloc-backed and paired with its own
// delete; GCC cannot see that pairing through inlined library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace test_support {

long AllocationsSoFar() { return gAllocations.load(); }

}  // namespace test_support
