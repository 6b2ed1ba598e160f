// Request counts and latency histograms per route, written in the Prometheus
// text format. Counting is lock-free, so it costs little on the hot path.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "server/latency_histogram.h"

namespace server {

enum class Route { kLogin, kDisplayName, kStatistics, kLeaderboard, kPublicLeaderboard, kPage, kHealth, kReady, kMetrics, kReplay, kOther };

class Metrics {
 public:
  static constexpr std::size_t kRoutes = 11;
  static constexpr std::array<int, 9> kStatuses = {200, 400, 401, 404, 413, 429, 500, 503, 0};  // 0: any other

  /// `seconds` < 0 counts the request without a latency sample.
  void Record(Route route, int status, double seconds);
  std::string Render() const;

 private:
  struct PerRoute {
    std::array<std::atomic<std::uint64_t>, kStatuses.size()> by_status{};
    LatencyHistogram latency;
  };
  std::array<PerRoute, kRoutes> routes_{};
};

const char* RouteName(Route route);

}  // namespace server
