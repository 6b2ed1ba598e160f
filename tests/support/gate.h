// A gate that holds whoever enters it until the test opens it: how a test
// keeps a request in flight, or a server from answering, for exactly as long
// as it needs, on any machine. Every wait is bounded only to turn a hang into
// a failure; the bounds are minutes, never a guess at how fast a step runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace test_support {

class Gate {
 public:
  /// Long enough for any loaded machine; short enough that a hang still ends the test.
  static constexpr std::chrono::minutes kHangGuard{3};

  /// Blocks until the gate is open (or the hang guard passes). True when the test opened it.
  bool Enter() {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    return changed_.wait_for(lock, kHangGuard, [&] { return open_; });
  }
  /// Lets everyone through, now and from now on.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  /// Waits until `count` callers have entered (or the hang guard passes).
  bool WaitForEntered(int count = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [&] { return entered_ >= count; });
  }
  int entered() const {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  bool open() const {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

/// Opens the gate when it goes out of scope, so a failed assertion never leaves a thread held.
class OpenOnExit {
 public:
  explicit OpenOnExit(Gate& gate) : gate_(gate) {}
  ~OpenOnExit() { gate_.Open(); }
  OpenOnExit(const OpenOnExit&) = delete;
  OpenOnExit& operator=(const OpenOnExit&) = delete;

 private:
  Gate& gate_;
};

}  // namespace test_support
