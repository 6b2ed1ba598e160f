#include "framework/runtime/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

using std::chrono::milliseconds;

TEST(FramePacer, KeepsAGridAndStartsItAgainAfterAFrameRanPastIt) {
  struct Step {
    int endsAtMs;  // when a frame ends
    int waitsUntilMs;
  };
  // A 10 ms period. The first frame does not wait; short frames wait for the
  // next grid point whatever they took; a frame that ran past its point does
  // not wait and the grid starts from its end, so no burst follows a stall.
  const std::vector<Step> steps = {{3, 3},   {5, 13},  {14, 23}, {31, 33}, {33, 43},
                                   {60, 60}, {61, 70}, {79, 80}, {80, 90}, {99, 100}};
  const FramePacer::Clock::time_point origin{};
  FramePacer pacer(milliseconds(10));
  for (const Step& s : steps) {
    EXPECT_EQ(pacer.NextDeadline(origin + milliseconds(s.endsAtMs)), origin + milliseconds(s.waitsUntilMs))
        << "frame ending at " << s.endsAtMs << " ms";
  }
}

}  // namespace
}  // namespace fw
