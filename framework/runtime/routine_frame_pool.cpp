#include "framework/runtime/routine_frame_pool.h"

#include <array>
#include <new>

namespace fw {

namespace {

// A freed frame's first bytes link it to the next one of its class.
struct FreeFrame {
  FreeFrame* next;
};

struct FreeLists {
  std::array<FreeFrame*, RoutineFramePool::kClasses> head{};
  std::array<std::size_t, RoutineFramePool::kClasses> count{};

  FreeLists() = default;
  FreeLists(const FreeLists&) = delete;
  FreeLists& operator=(const FreeLists&) = delete;
  ~FreeLists() {
    for (FreeFrame* f : head) {
      while (f) {
        FreeFrame* next = f->next;
        ::operator delete(f);
        f = next;
      }
    }
  }
};

FreeLists& Lists() {
  thread_local FreeLists lists;
  return lists;
}

// 0-based class of a frame size; kClasses for a frame too large to pool.
std::size_t ClassOf(std::size_t bytes) {
  const std::size_t c = (bytes + RoutineFramePool::kClassBytes - 1) / RoutineFramePool::kClassBytes;
  return c == 0 ? 0 : c - 1;
}

}  // namespace

void* RoutineFramePool::Allocate(std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) return ::operator new(bytes);
  FreeLists& lists = Lists();
  if (FreeFrame* f = lists.head[c]) {
    lists.head[c] = f->next;
    --lists.count[c];
    return f;
  }
  // Every frame of a class has the class's full size, so any freed one fits.
  return ::operator new((c + 1) * kClassBytes);
}

void RoutineFramePool::Release(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  FreeLists& lists = Lists();
  if (lists.count[c] >= kKeptPerClass) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = lists.head[c];
  lists.head[c] = f;
  ++lists.count[c];
}

}  // namespace fw
