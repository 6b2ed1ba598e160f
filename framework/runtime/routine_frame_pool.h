// Recycles coroutine frames: a routine that ends and starts a new run of
// itself (the enemy's drops, a bucket's reset) would otherwise cost a heap
// allocation and a free every run. Each routine scheduler owns one pool, so
// engines never share frames and nothing of it is global. Frames are kept
// per 64-byte size class.
#pragma once

#include <array>
#include <cstddef>

namespace fw {

class RoutineFramePool {
 public:
  RoutineFramePool() = default;
  ~RoutineFramePool();
  RoutineFramePool(const RoutineFramePool&) = delete;
  RoutineFramePool& operator=(const RoutineFramePool&) = delete;

  /// Room for `bytes`; from the free list when one of its class is there.
  void* Allocate(std::size_t bytes);
  /// Fills every class's free list up to `perClass` blocks (at most kKeptPerClass).
  void Reserve(std::size_t perClass);
  /// Gives a block back; `bytes` must be what Allocate was asked for.
  void Release(void* block, std::size_t bytes) noexcept;

  /// A coroutine frame of `bytes` from `pool`, or from the heap when there is
  /// none (a routine of a behaviour not yet in a scene). The frame remembers
  /// its pool and its size, so FreeFrame needs nothing else.
  static void* AllocateFrame(RoutineFramePool* pool, std::size_t bytes);
  static void FreeFrame(void* frame, std::size_t /*bytes*/ = 0) noexcept;

  static constexpr std::size_t kClassBytes = 64;
  static constexpr std::size_t kClasses = 16;       // blocks up to 1 KiB are pooled
  static constexpr std::size_t kKeptPerClass = 64;  // bounds what an idle pool holds
  /// Room before each frame for its pool and size, keeping the frame's alignment.
  static constexpr std::size_t kHeader = alignof(std::max_align_t) < 16 ? 16 : alignof(std::max_align_t);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  std::array<FreeBlock*, kClasses> head_{};
  std::array<std::size_t, kClasses> count_{};
};

}  // namespace fw
