// A latency histogram any thread adds to without a lock, written in the
// Prometheus text format.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

namespace server {

class LatencyHistogram {
 public:
  static constexpr std::array<double, 12> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                      0.01,   0.025,   0.05,   0.1,   0.5,    1.0};  // seconds

  void Observe(double seconds);
  /// The `name`_bucket, _sum and _count lines; `labels` is empty or `key="value",...`.
  void Render(std::ostream& out, const std::string& name, const std::string& labels) const;

 private:
  std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> buckets_{};  // last one is +Inf
  std::atomic<std::uint64_t> samples_{0};
  std::atomic<std::uint64_t> sum_nanoseconds_{0};
};

}  // namespace server
