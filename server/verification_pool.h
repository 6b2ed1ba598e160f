// A fixed number of worker threads and a bounded queue in front of them:
// replays are verified at the pace the machine allows, and a request that
// finds the queue full is turned away at once instead of waiting unbounded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class VerificationPool {
 public:
  VerificationPool(int workers, std::size_t queueCapacity);
  /// Finishes the jobs already taken and those waiting, then joins the workers.
  ~VerificationPool();
  VerificationPool(const VerificationPool&) = delete;
  VerificationPool& operator=(const VerificationPool&) = delete;

  /// Queues `job`; false when the queue already holds queueCapacity jobs.
  bool TrySubmit(std::function<void()> job);
  std::size_t queued() const;

 private:
  void Work();

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace server
