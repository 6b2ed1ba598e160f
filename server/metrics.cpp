/*
 * Counts each request in an atomic slot chosen by route and status, and renders the slots and
 * latency histograms as text. A Route's numeric value is its array index, so kRoutes must cover
 * every enumerator.
 */
#include "server/metrics.h"

#include <sstream>

#include "server/metric_text.h"

namespace server {

const char* RouteName(Route route) {
  switch (route) {
    case Route::kLogin: return "login";
    case Route::kDisplayName: return "display_name";
    case Route::kStatistics: return "statistics";
    case Route::kLeaderboard: return "leaderboard";
    case Route::kPublicLeaderboard: return "public_leaderboard";
    case Route::kPage: return "page";
    case Route::kHealth: return "healthz";
    case Route::kReady: return "readyz";
    case Route::kMetrics: return "metrics";
    case Route::kReplay: return "replay";
    case Route::kOther: return "other";
  }
  return "other";
}

void Metrics::Record(Route route, int status, double seconds) {
  PerRoute& r = routes_[static_cast<std::size_t>(route)];
  // Starts at the last slot, the one for other statuses: 404 then moves it to index 3, while 302
  // matches nothing and stays.
  std::size_t s = kStatuses.size() - 1;
  for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i)
    if (kStatuses[i] == status) s = i;
  r.by_status[s].fetch_add(1, std::memory_order_relaxed);
  // Observe would clamp a negative time to zero and count it as a very fast request, so it is kept
  // out here.
  if (seconds >= 0) r.latency.Observe(seconds);
}

std::string Metrics::Render() const {
  std::ostringstream out;
  WriteMetricHeader(out, "kestrumble_http_requests_total", "counter", "HTTP requests answered, by route and status.");
  for (std::size_t i = 0; i < kRoutes; ++i)
    for (std::size_t s = 0; s < kStatuses.size(); ++s) {
      const auto n = routes_[i].by_status[s].load(std::memory_order_relaxed);
      // A route and status pair appears only after its first request.
      if (n == 0) continue;
      out << "kestrumble_http_requests_total{route=\"" << RouteName(static_cast<Route>(i)) << "\",status=\""
          << (kStatuses[s] ? std::to_string(kStatuses[s]) : std::string("other")) << "\"} " << n << "\n";
    }
  WriteMetricHeader(out, "kestrumble_http_request_duration_seconds", "histogram",
                    "Time from routing to the answer, by route.");
  for (std::size_t i = 0; i < kRoutes; ++i)
    routes_[i].latency.Render(out, "kestrumble_http_request_duration_seconds",
                              std::string("route=\"") + RouteName(static_cast<Route>(i)) + "\"");
  return out.str();
}

}  // namespace server
