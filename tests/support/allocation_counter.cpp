// The counting operator new behind allocation_counter.h, and outside the
// sanitizer builds a counting malloc too: a library that allocates through
// malloc (SDL and its font and image code, FreeType, HarfBuzz) would
// otherwise slip past a test that only sees operator new.
#include "tests/support/allocation_counter.h"

// The counting operator new below is malloc-backed and paired with its own
// delete; GCC cannot see that pairing through inlined library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTRUMBLE_COUNTS_MALLOC 0  // the sanitizer's allocator must stay in place
#else
#define KESTRUMBLE_COUNTS_MALLOC 1
#endif

namespace {
std::atomic<long> gAllocations{0};
}

#if KESTRUMBLE_COUNTS_MALLOC
// glibc's own entry points, which the replacements forward to. Blocks from
// the aligned allocators are freed through free(), which takes them all.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}
#endif

void* operator new(std::size_t size) {
  // Through malloc, already counted there when malloc counts.
  if (!KESTRUMBLE_COUNTS_MALLOC) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace test_support {

long AllocationsSoFar() { return gAllocations.load(); }

}  // namespace test_support
