/*
 * Serves coroutine frames from free lists, one per size class, with each list linked through the
 * freed blocks themselves. AllocateFrame writes a header before the frame holding the pool and the
 * total size asked for; FreeFrame steps back to that header to send the block to Release or to the
 * heap. Allocate and Release must put a size in the same class, so both go through ClassOf.
 * Nothing here locks, so a pool must not be used from two threads at once.
 */
#include "framework/runtime/routine_frame_pool.h"

#include <algorithm>
#include <new>

namespace fw {
namespace {

// 0-based class of a block size; kClasses for a block too large to pool.
std::size_t ClassOf(std::size_t bytes) {
  // Rounds up to whole classes: 64 bytes gives class 0, 65 gives class 1, and 1025 gives 16, which
  // equals kClasses and so is not pooled.
  const std::size_t c = (bytes + RoutineFramePool::kClassBytes - 1) / RoutineFramePool::kClassBytes;
  return c == 0 ? 0 : c - 1;
}

}  // namespace

RoutineFramePool::~RoutineFramePool() {
  for (FreeBlock* f : head_) {
    while (f) {
      // The link lies inside the block, so it is read before the block is freed.
      FreeBlock* next = f->next;
      ::operator delete(f);
      f = next;
    }
  }
}

void RoutineFramePool::Reserve(std::size_t perClass) {
  perClass = std::min(perClass, kKeptPerClass);
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (count_[c] < perClass) {
      auto* f = static_cast<FreeBlock*>(::operator new((c + 1) * kClassBytes));
      f->next = head_[c];
      head_[c] = f;
      ++count_[c];
    }
  }
}

void* RoutineFramePool::Allocate(std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) return ::operator new(bytes);
  if (FreeBlock* f = head_[c]) {
    head_[c] = f->next;
    --count_[c];
    return f;
  }
  // Every block of a class has the class's full size, so any freed one fits.
  return ::operator new((c + 1) * kClassBytes);
}

void RoutineFramePool::Release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses || count_[c] >= kKeptPerClass) {
    ::operator delete(block);
    return;
  }
  auto* f = static_cast<FreeBlock*>(block);
  f->next = head_[c];
  head_[c] = f;
  ++count_[c];
}

namespace {
struct FrameHeader {
  RoutineFramePool* pool;  // nullptr: from the heap
  std::size_t total;       // the block's size as asked for
};
static_assert(sizeof(FrameHeader) <= RoutineFramePool::kHeader);
}  // namespace

void* RoutineFramePool::AllocateFrame(RoutineFramePool* pool, std::size_t bytes) {
  const std::size_t total = bytes + kHeader;
  void* block = pool ? pool->Allocate(total) : ::operator new(total);
  *static_cast<FrameHeader*>(block) = FrameHeader{pool, total};
  return static_cast<char*>(block) + kHeader;
}

void RoutineFramePool::FreeFrame(void* frame, std::size_t) noexcept {
  if (!frame) return;
  void* block = static_cast<char*>(frame) - kHeader;
  const FrameHeader header = *static_cast<FrameHeader*>(block);
  if (header.pool)
    header.pool->Release(block, header.total);
  else
    ::operator delete(block);
}

}  // namespace fw
