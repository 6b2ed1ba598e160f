#include "framework/runtime/routine_frame_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fw::RoutineFramePool;

TEST(RoutineFramePool, AFreedBlockServesTheNextOfItsClassOnly) {
  RoutineFramePool pool;
  void* a = pool.Allocate(100);  // class 65..128
  std::memset(a, 0xab, 128);     // the whole class is usable
  pool.Release(a, 100);
  void* other = pool.Allocate(40);  // another class: not that block
  EXPECT_NE(other, a);
  void* again = pool.Allocate(128);  // same class, other size inside it
  EXPECT_EQ(again, a);
  pool.Release(again, 128);
  pool.Release(other, 40);
}

TEST(RoutineFramePool, LargeBlocksAndBurstsBeyondTheCapGoBackToTheHeap) {
  // Under the address sanitizer a block kept after its release would show
  // as a leak or a double free; here the pool must simply hand out distinct
  // blocks and take them all back.
  RoutineFramePool pool;
  const std::size_t big = RoutineFramePool::kClasses * RoutineFramePool::kClassBytes + 1;
  void* large = pool.Allocate(big);
  std::memset(large, 0, big);
  std::vector<void*> burst;
  for (std::size_t i = 0; i < RoutineFramePool::kKeptPerClass * 2; ++i) burst.push_back(pool.Allocate(64));
  for (std::size_t i = 1; i < burst.size(); ++i) EXPECT_NE(burst[i], burst[i - 1]);
  for (void* f : burst) pool.Release(f, 64);
  pool.Release(large, big);
  pool.Release(nullptr, 64);  // a no-op, like delete of null
}

TEST(RoutineFramePool, FramesGoBackToThePoolTheyCameFromOrToTheHeap) {
  RoutineFramePool mine, theirs;
  void* a = RoutineFramePool::AllocateFrame(&mine, 200);
  std::memset(a, 0xcd, 200);
  RoutineFramePool::FreeFrame(a, 200);
  void* b = RoutineFramePool::AllocateFrame(&theirs, 200);
  EXPECT_NE(b, a) << "another engine's pool took this pool's free frame";
  void* c = RoutineFramePool::AllocateFrame(&mine, 200);
  EXPECT_EQ(c, a);
  void* loose = RoutineFramePool::AllocateFrame(nullptr, 200);  // a routine of no engine
  std::memset(loose, 0, 200);
  RoutineFramePool::FreeFrame(loose, 200);
  RoutineFramePool::FreeFrame(b, 200);
  RoutineFramePool::FreeFrame(c, 200);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % alignof(std::max_align_t), 0u) << "frames keep their alignment";
}

}  // namespace
