// Hands work from worker threads to the main thread. Service clients post
// their results here; the frame drains the queue once, on the main thread,
// before any behaviour ticks, so handlers never run concurrently with the game.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace fw {

class MainThreadQueue {
 public:
  /// Callable from any thread.
  void Post(std::function<void()> task) {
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
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;  // main thread only
};

}  // namespace fw
