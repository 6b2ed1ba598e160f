// Keeps a loop to one frame per period when nothing else does (no vsync):
// without it a window drawn in software would spin a core at hundreds of
// frames a second. Deadlines follow a fixed grid, so the time a frame takes
// does not add to the wait; a frame that ran past its deadline (a stall, a
// dragged window) starts a new grid instead of racing to catch up.
#pragma once

#include <chrono>

namespace fw {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(Clock::duration period) : period_(period) {}

  /// The time to sleep until after a frame that ended at `now`: the next
  /// point of the grid, or `now` itself (no wait) for the first frame and for
  /// a frame that already ran past it, which starts the grid again from there.
  Clock::time_point NextDeadline(Clock::time_point now) {
    const Clock::time_point due = last_ + period_;
    last_ = (!started_ || now >= due) ? now : due;
    started_ = true;
    return last_;
  }

 private:
  Clock::duration period_;
  Clock::time_point last_{};  // the last deadline handed out
  bool started_ = false;
};

}  // namespace fw
