#include "bench/alloc_count.h"

#include <execinfo.h>  // backtrace, to show where a counted allocation came from

#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
namespace {

thread_local bool armed = false;
thread_local bool inside = false;  // backtrace itself may allocate
thread_local std::uint64_t counted = 0;
thread_local int traceLeft = 0;

void Count() {
  if (!armed || inside) return;
  ++counted;
  if (traceLeft > 0) {
    inside = true;
    --traceLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fprintf(stderr, "allocation %llu on the frame path:\n", static_cast<unsigned long long>(counted));
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
  }
}

void* Allocate(std::size_t size, std::size_t align) {
  Count();
  if (size == 0) size = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                              : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void ArmAllocationCount() {
  counted = 0;
  armed = true;
}

std::uint64_t DisarmAllocationCount() {
  armed = false;
  return counted;
}

void TraceAllocations(int limit) { traceLeft = limit; }

}  // namespace bench

void* operator new(std::size_t size) { return bench::Allocate(size, 0); }
void* operator new[](std::size_t size) { return bench::Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return bench::Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return bench::Allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
