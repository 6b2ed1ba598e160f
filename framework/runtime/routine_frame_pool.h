// Recycles coroutine frames: a routine that ends and starts a new run of
// itself (the enemy's drops, a bucket's reset) would otherwise cost a heap
// allocation and a free every run. Frames are kept per 64-byte size class on
// a per-thread free list, so engines on different threads never share one.
#pragma once

#include <cstddef>

namespace fw {

class RoutineFramePool {
 public:
  /// Room for a frame of `bytes`; from the free list when one of its class is there.
  static void* Allocate(std::size_t bytes);
  /// Gives a frame back; `bytes` must be what Allocate was asked for.
  static void Release(void* frame, std::size_t bytes) noexcept;

  static constexpr std::size_t kClassBytes = 64;
  static constexpr std::size_t kClasses = 16;       // frames up to 1 KiB are pooled
  static constexpr std::size_t kKeptPerClass = 64;  // bounds what an idle pool holds
};

}  // namespace fw
