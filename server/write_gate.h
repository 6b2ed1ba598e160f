// Lets the store's writers through, and lets a maintenance task hold new ones
// back for a moment once those inside are done. Writers do not exclude each
// other here (the database serialises them); only the hold does.
#pragma once

#include <condition_variable>
#include <mutex>

namespace server {

class WriteGate {
 public:
  /// Held by a writer for the length of one write transaction.
  class Pass {
   public:
    explicit Pass(WriteGate& gate) : gate_(gate) { gate_.Enter(); }
    ~Pass() { gate_.Leave(); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    WriteGate& gate_;
  };

  /// Keeps new writers out and waits until none is inside.
  void Hold() {
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.wait(lock, [&] { return inside_ == 0; });
  }
  /// Lets writers in again.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }

 private:
  void Enter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !held_; });
    ++inside_;
  }
  void Leave() {
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      last = --inside_ == 0 && held_;
    }
    if (last) changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int inside_ = 0;
  bool held_ = false;
};

}  // namespace server
