/*
 * Passes jobs first in, first out from submitters to worker threads through one deque; a single
 * mutex guards it and the stop flag.
 */
#include "server/verification_pool.h"

namespace server {

VerificationPool::VerificationPool(int workers, std::size_t queueCapacity) : capacity_(queueCapacity) {
  for (int i = 0; i < (workers > 0 ? workers : 1); ++i) workers_.emplace_back([this] { Work(); });
}

VerificationPool::~VerificationPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

bool VerificationPool::TrySubmit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // Running jobs have left the deque: with 2 workers and capacity 8, ten can be pending.
    if (stopping_ || jobs_.size() >= capacity_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

std::size_t VerificationPool::queued() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void VerificationPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs unlocked so others can queue and take jobs; an exception escaping here would end the
    // process.
    job();
  }
}

}  // namespace server
