// Timed routines as C++20 coroutines. A routine is a member function of a
// behaviour that returns Routine and awaits WaitSeconds{s} (scaled game time)
// or NextFrame{}. Behaviour::StartRoutine runs it at once up to its first wait;
// the scheduler resumes it in the frame's routine step once its wait is over
// and destroys it when its behaviour's object is deactivated or destroyed.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "framework/runtime/routine_frame_pool.h"

namespace fw {

class Behaviour;
class Clock;
class RoutineScheduler;

/// The frame pool of the engine a behaviour lives in; nullptr before it joins an object.
RoutineFramePool* FramePoolOf(const Behaviour& behaviour);

class Routine {
 public:
  struct promise_type {
    enum class Wait : std::uint8_t { None, Seconds, Frame };

    RoutineScheduler* scheduler = nullptr;
    Wait wait = Wait::None;
    double resumeAt = 0.0;          // game time, for Seconds
    std::uint64_t issuedFrame = 0;  // never resumes in the frame it waited in
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Frames come from a recycling pool: routines restart all match long.
    // A member routine's frame comes from its engine's pool (the object is
    // the coroutine's first argument); any other from the heap.
    template <class Self, class... Args>
      requires std::derived_from<Self, Behaviour>
    static void* operator new(std::size_t bytes, Self& self, Args&&...) {
      return RoutineFramePool::AllocateFrame(FramePoolOf(self), bytes);
    }
    static void* operator new(std::size_t bytes) { return RoutineFramePool::AllocateFrame(nullptr, bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { RoutineFramePool::FreeFrame(frame, bytes); }
    // The pair of the first operator new, should the promise's construction throw.
    template <class Self, class... Args>
      requires std::derived_from<Self, Behaviour>
    static void operator delete(void* frame, Self&, Args&&...) noexcept {
      RoutineFramePool::FreeFrame(frame);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Gives the coroutine to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

/// Wait this many seconds of scaled game time (a pause holds it).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Wait until the next frame's routine step, whatever the time scale.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs the routine up to its first wait and keeps it if it has not ended.
  void Start(Behaviour& owner, Routine routine);
  /// Stops every routine of the owner. Safe from inside one of them: frames
  /// are destroyed only while suspended.
  void StopAll(const Behaviour& owner);
  /// The frame's routine step: resumes every routine whose wait is over.
  void ResumeDue();
  std::size_t liveCount() const;
  /// Frees the frames of ended and stopped routines (never one that is running).
  void Collect();

  const Clock& clock() const { return clock_; }
  RoutineFramePool& framePool() { return framePool_; }

 private:
  struct Slot {
    Routine::Handle handle;
    Behaviour* owner;
    bool cancelled;
  };
  void Resume(std::size_t index);
  void Finish(Slot& slot);

  const Clock& clock_;
  RoutineFramePool framePool_;  // before slots_: frames go back to it until the last one is freed
  std::vector<Slot> slots_;
  int depth_ = 0;  // nested resumes in progress; compaction waits for 0
  bool dirty_ = false;
};

}  // namespace fw
