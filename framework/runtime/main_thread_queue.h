// Hands work from worker threads to the main thread. Service clients post
// their results here; the frame drains the queue once, on the main thread,
// before any behaviour ticks, so handlers never run concurrently with the game.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "framework/runtime/inline_task.h"

namespace fw {

class MainThreadQueue {
 public:
  MainThreadQueue() {
    // Room for a frame's worth of answers and notifications, taken once.
    pending_.reserve(kRoom);
    running_.reserve(kRoom);
  }

  /// Callable from any thread.
  void Post(InlineTask task) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
  }

  /// Main thread only. Runs what was posted before the call; tasks posted
  /// while draining wait for the next drain.
  void Drain() {
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) return;
      running_.swap(pending_);
    }
    for (auto& task : running_) task();
    running_.clear();
  }

  bool Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
  }

 private:
  static constexpr std::size_t kRoom = 16;
  mutable std::mutex mutex_;
  std::vector<InlineTask> pending_;
  std::vector<InlineTask> running_;  // main thread only
};

}  // namespace fw
