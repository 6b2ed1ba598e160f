#include "framework/runtime/routine_frame_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using fw::RoutineFramePool;

TEST(RoutineFramePool, AFreedFrameServesTheNextOfItsClassOnly) {
  void* a = RoutineFramePool::Allocate(100);  // class 65..128
  std::memset(a, 0xab, 128);                  // the whole class is usable
  RoutineFramePool::Release(a, 100);
  void* other = RoutineFramePool::Allocate(40);  // another class: not that frame
  EXPECT_NE(other, a);
  void* again = RoutineFramePool::Allocate(128);  // same class, other size inside it
  EXPECT_EQ(again, a);
  RoutineFramePool::Release(again, 128);
  RoutineFramePool::Release(other, 40);
}

TEST(RoutineFramePool, LargeFramesAndBurstsBeyondTheCapGoBackToTheHeap) {
  // Under the address sanitizer a frame kept after its release would show
  // as a leak or a double free; here the pool must simply hand out distinct
  // frames and take them all back.
  const std::size_t big = RoutineFramePool::kClasses * RoutineFramePool::kClassBytes + 1;
  void* large = RoutineFramePool::Allocate(big);
  std::memset(large, 0, big);
  std::vector<void*> burst;
  for (std::size_t i = 0; i < RoutineFramePool::kKeptPerClass * 2; ++i) burst.push_back(RoutineFramePool::Allocate(64));
  for (std::size_t i = 1; i < burst.size(); ++i) EXPECT_NE(burst[i], burst[i - 1]);
  for (void* f : burst) RoutineFramePool::Release(f, 64);
  RoutineFramePool::Release(large, big);
  RoutineFramePool::Release(nullptr, 64);  // a no-op, like delete of null
}

TEST(RoutineFramePool, EachThreadKeepsItsOwnFrames) {
  void* mine = RoutineFramePool::Allocate(200);
  RoutineFramePool::Release(mine, 200);
  void* theirs = nullptr;
  std::thread([&] {
    void* f = RoutineFramePool::Allocate(200);
    theirs = f;
    RoutineFramePool::Release(f, 200);
  }).join();
  EXPECT_NE(theirs, mine) << "another thread took this thread's free frame";
  void* back = RoutineFramePool::Allocate(200);
  EXPECT_EQ(back, mine);
  RoutineFramePool::Release(back, 200);
}

}  // namespace
