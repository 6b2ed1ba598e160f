// Drains the main-thread queue the way frames would, until `done`. The limit
// only turns a hang into a failure: minutes, not a guess at how fast a step is.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "framework/runtime/main_thread_queue.h"

namespace fw::testing {

inline bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::minutes(3)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    queue.Drain();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  queue.Drain();
  return done();
}

}  // namespace fw::testing
