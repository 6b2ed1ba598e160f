/*
 * Stands in for the C allocation functions and operator new and delete across the process,
 * forwarding the real work to glibc. An allocating call passes through Count, which tallies
 * attempts while armed, and then Track, which adds the block to the live heap size and raises the
 * peak; free takes the block off again. The operators go through malloc, the aligned path and
 * free, so an allocation is counted once. The arming flag, count and trace budget belong to one
 * thread, so TraceAllocations, arming and disarming must happen on the thread being measured.
 */
#include "bench/alloc_count.h"

#include <execinfo.h>  // backtrace, to show where a counted allocation came from
#include <malloc.h>    // malloc_usable_size, for the live heap's size

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);
}

namespace bench {
namespace {

// Trivial thread_locals: no constructor, so reading them never allocates.
thread_local bool armedHere = false;
thread_local bool inside = false;  // backtrace itself may allocate
thread_local std::uint64_t counted = 0;
thread_local int traceLeft = 0;
std::atomic<bool> armedAll{false};
std::atomic<std::uint64_t> countedAll{0};
std::atomic<std::int64_t> liveBytes{0};  // every thread, from the first allocation on
std::atomic<std::int64_t> peakBytes{0};

// The size glibc really set aside, which may exceed the request. Adding and subtracting the same
// measure lets a block's bytes cancel out when it is freed.
std::int64_t UsableBytes(void* p) { return p ? static_cast<std::int64_t>(malloc_usable_size(p)) : 0; }

void* Track(void* p) {
  if (!p) return p;
  const std::int64_t size = UsableBytes(p);
  // fetch_add returns the total before the addition, so size is added again to include this block.
  const auto live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
  auto peak = peakBytes.load(std::memory_order_relaxed);
  // A failed exchange reloads peak. With live 500 and peak 300, if another thread stores 600
  // first, the retry sees 500 > 600 is false and stops, so the peak never drops.
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void Untrack(std::int64_t size) { liveBytes.fetch_sub(size, std::memory_order_relaxed); }

// Runs before the allocation is tried, so a failed attempt counts too.
void Count() {
  if (inside) return;
  if (armedAll.load(std::memory_order_relaxed)) countedAll.fetch_add(1, std::memory_order_relaxed);
  if (!armedHere) return;
  ++counted;
  if (traceLeft > 0) {
    // Allocations made while printing return early from Count; otherwise they would be counted and
    // could start a trace within this one.
    inside = true;
    --traceLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fprintf(stderr, "allocation %llu on the frame path:\n", static_cast<unsigned long long>(counted));
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
  }
}

void* AlignedOrNull(std::size_t align, std::size_t size) {
  Count();
  return Track(__libc_memalign(align, size));
}

void* NewOrThrow(std::size_t size, std::size_t align) {
  // operator new may not return null for zero bytes, though malloc may.
  if (size == 0) size = 1;
  // Both branches count the block themselves, so there is no Count here.
  void* p = align > alignof(std::max_align_t) ? AlignedOrNull(align, size) : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void ArmAllocationCount() {
  counted = 0;
  countedAll.store(0, std::memory_order_relaxed);
  armedHere = true;
  armedAll.store(true, std::memory_order_relaxed);
}

// The count stays readable afterwards; arming again resets it.
std::uint64_t DisarmAllocationCount() {
  armedHere = false;
  armedAll.store(false, std::memory_order_relaxed);
  return counted;
}

std::uint64_t AllThreadsAllocationCount() { return countedAll.load(std::memory_order_relaxed); }

std::uint64_t HeapPeakBytes() { return static_cast<std::uint64_t>(peakBytes.load(std::memory_order_relaxed)); }

void TraceAllocations(int limit) { traceLeft = limit; }

}  // namespace bench

extern "C" {
void* malloc(std::size_t size) {
  bench::Count();
  return bench::Track(__libc_malloc(size));
}
void* calloc(std::size_t n, std::size_t size) {
  bench::Count();
  return bench::Track(__libc_calloc(n, size));
}
void* realloc(void* p, std::size_t size) {
  bench::Count();
  // The old block's size is read while it is still ours; a failed realloc
  // leaves it allocated and counted, realloc(p, 0) frees it.
  const std::int64_t before = bench::UsableBytes(p);
  void* q = __libc_realloc(p, size);
  // The old size comes off before the new one goes on, so a resize never puts both in the peak.
  if (q || size == 0) bench::Untrack(before);
  return bench::Track(q);
}
// glibc's own reallocarray and the page-aligned allocators bypass the
// entry points above; replaced too, every block is counted and tracked.
void* reallocarray(void* p, std::size_t n, std::size_t size) {
  std::size_t total;
  // With 64-bit sizes, 2^61 items of 16 bytes would wrap to 0, and realloc(p, 0) would free the
  // caller's block.
  if (__builtin_mul_overflow(n, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, total);
}
void* valloc(std::size_t size) {
  bench::Count();
  return bench::Track(__libc_valloc(size));
}
void* pvalloc(std::size_t size) {
  bench::Count();
  return bench::Track(__libc_pvalloc(size));
}
void free(void* p) {
  // The size must be read before the block is released; null counts as 0.
  bench::Untrack(bench::UsableBytes(p));
  __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) { return bench::AlignedOrNull(align, size); }
void* aligned_alloc(std::size_t align, std::size_t size) { return bench::AlignedOrNull(align, size); }
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  void* p = bench::AlignedOrNull(align, size);
  // Failure is reported by the return value, and *out is left unwritten.
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

void* operator new(std::size_t size) { return bench::NewOrThrow(size, 0); }
void* operator new[](std::size_t size) { return bench::NewOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return bench::NewOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return bench::NewOrThrow(size, static_cast<std::size_t>(a));
}
// Hands a failed malloc back as null instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
// Every delete form can end in free, which takes malloc and memalign blocks alike and looks the
// size up itself.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
