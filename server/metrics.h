// Request counts and latency histograms per route, written in the Prometheus
// text format. Counting is lock-free, so it costs little on the hot path.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace server {

enum class Route { kLogin, kDisplayName, kStatistics, kLeaderboard, kPublicLeaderboard, kPage, kHealth, kReady, kMetrics, kReplay, kOther };

class Metrics {
 public:
  static constexpr std::size_t kRoutes = 11;
  static constexpr std::array<int, 9> kStatuses = {200, 400, 401, 404, 413, 429, 500, 503, 0};  // 0: any other
  static constexpr std::array<double, 12> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                      0.01,   0.025,   0.05,   0.1,   0.5,    1.0};  // seconds

  /// `seconds` < 0 counts the request without a latency sample.
  void Record(Route route, int status, double seconds);
  std::string Render() const;

 private:
  struct PerRoute {
    std::array<std::atomic<std::uint64_t>, kStatuses.size()> by_status{};
    std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> buckets{};  // last one is +Inf
    std::atomic<std::uint64_t> samples{0};
    std::atomic<std::uint64_t> sum_nanoseconds{0};
  };
  std::array<PerRoute, kRoutes> routes_{};
};

const char* RouteName(Route route);

}  // namespace server
