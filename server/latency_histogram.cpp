/*
 * Counts durations in fixed buckets with relaxed atomics and prints them as running totals; a
 * render during traffic may find a sample in one counter and not yet in another.
 */
#include "server/latency_histogram.h"

namespace server {

void LatencyHistogram::Observe(double seconds) {
  if (seconds < 0) seconds = 0;
  // Upper bounds are inclusive: 0.001 stops at index 3, whose bound is 0.001, while 1.5 passes all
  // twelve bounds and lands in index 12, the +Inf bucket.
  std::size_t b = 0;
  while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
  buckets_[b].fetch_add(1, std::memory_order_relaxed);
  samples_.fetch_add(1, std::memory_order_relaxed);
  sum_nanoseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
}

void LatencyHistogram::Render(std::ostream& out, const std::string& name, const std::string& labels) const {
  const std::string before_le = labels.empty() ? "" : labels + ",";
  std::uint64_t cumulative = 0;
  for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
    cumulative += buckets_[b].load(std::memory_order_relaxed);
    out << name << "_bucket{" << before_le << "le=\"";
    if (b < kBuckets.size()) out << kBuckets[b];
    else out << "+Inf";
    out << "\"} " << cumulative << "\n";
  }
  const std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out << name << "_sum" << braces << " " << static_cast<double>(sum_nanoseconds_.load(std::memory_order_relaxed)) / 1e9
      << "\n"
      << name << "_count" << braces << " " << samples_.load(std::memory_order_relaxed) << "\n";
}

}  // namespace server
