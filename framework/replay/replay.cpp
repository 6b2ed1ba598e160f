/*
 * Totals a replay's length from its records: a Frame record counts as `count` frames of `dt` each,
 * other kinds as nothing.
 */
#include "framework/replay/replay.h"

namespace fw {

std::uint64_t Replay::FrameCount() const {
  std::uint64_t n = 0;
  for (const ReplayRecord& r : records) if (r.kind == ReplayRecord::Kind::Frame) n += r.count;
  return n;
}

double Replay::Seconds() const {
  double s = 0.0;
  for (const ReplayRecord& r : records)
    if (r.kind == ReplayRecord::Kind::Frame) s += r.dt * static_cast<double>(r.count);
  return s;
}

}  // namespace fw
