// The service's HTTP API: JSON bodies, bearer tickets, a per-client rate
// limit, the public page, and health and readiness probes, served by the
// event-driven HttpServer. Metrics have their own listener (by default on
// 127.0.0.1), so the public port never shows them.
//
// A route is a plain function from HttpRequest to HttpResponse, added to the
// router in Routes(); it never sees the HTTP library.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/http_server.h"
#include "server/log_limiter.h"
#include "server/metrics.h"
#include "server/static_site.h"
#include "server/rate_limiter.h"
#include "server/router.h"
#include "server/service.h"

namespace server { class VerifiedScores; }

namespace server {

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                   ///< 0 picks a free port
  int threads = 0;                   ///< network threads; 0: one per core
  int workers = 0;                   ///< threads for handlers that wait on the database; 0: four per core, >= 16
  double rate_limit = 50;            ///< requests per second per client address; 0 turns it off
  double rate_burst = 100;           ///< requests a client may send at once
  std::size_t max_body_bytes = 16 * 1024;
  std::size_t max_replay_bytes = 1 << 20;  ///< the body of a verified score: its replay
  int keep_alive_seconds = 5;        ///< idle time before a kept-alive connection closes
  int header_timeout_seconds = 10;   ///< from a request's first byte to the end of its headers
  int body_timeout_seconds = 10;
  int drain_seconds = 10;            ///< how long a stop lets requests in flight finish
  int max_connections_per_address = 256;  ///< 0: no cap
  std::string page_statistic = "KestrumbleScore";
  std::filesystem::path web_root;    ///< the built web game served at /play/; empty: DefaultWebRoot()
  /// Where /metrics is served: empty is the API host's loopback-only default
  /// (127.0.0.1, the API port + 1, or a free port when the API port is 0);
  /// "off" serves no metrics.
  std::string metrics_host;
  int metrics_port = -1;             ///< -1: the default above
};

class HttpApi {
 public:
  HttpApi(Service& service, HttpOptions options);
  ~HttpApi();
  HttpApi(const HttpApi&) = delete;
  HttpApi& operator=(const HttpApi&) = delete;

  /// Binds the listening sockets; false with a reason on stderr when it cannot.
  bool Bind();
  /// The bound API port (useful with port 0).
  int port() const { return api_.port(); }
  /// The bound metrics port, 0 when metrics are off.
  int metrics_port() const { return metrics_ ? metrics_->port() : 0; }
  /// Serves until Stop(); returns once every request in flight is answered.
  void Run();
  /// Thread-safe: stops accepting, lets requests in flight finish.
  void Stop();
  const Metrics& metrics() const { return metrics_data_; }
  std::size_t open_connections() const { return api_.open_connections(); }
  /// Verified scores: with it, the verified statistic is written only through
  /// its replay; without it (--accept-unverified) a replay is taken unread.
  /// Set before Run().
  void SetVerifiedScores(VerifiedScores* verified) { verified_ = verified; }

 private:
  void Routes();
  HttpResponse Handle(const HttpRequest& request);
  bool MayBlock(const HttpRequest& request);
  bool SubmitDeferred(const HttpRequest& request, HttpServer::Responder& respond);
  /// The rate limiter's refusal, if this request gets one.
  std::optional<HttpResponse> Refused(const HttpRequest& request, Route route);
  /// The answer for the exception being handled.
  HttpResponse ErrorInFlight();
  std::vector<StatisticValue> StatisticsOf(const HttpRequest& request) const;
  /// Returns once no submission taken by SubmitDeferred still waits for its
  /// commit: their answers use this object.
  void WaitForSubmissions();

  Service& service_;
  VerifiedScores* verified_ = nullptr;
  HttpOptions options_;
  Metrics metrics_data_;
  RateLimiter limiter_;
  LogLimiter log_;
  StaticSite site_;
  Router router_;
  std::atomic<bool> stopping_{false};
  std::mutex submissions_mutex_;
  std::condition_variable submissions_done_;
  int submissions_in_flight_ = 0;
  HttpServer api_;
  std::unique_ptr<HttpServer> metrics_;
};

/// The HttpServer settings an HttpOptions implies.
HttpServerOptions ApiServerOptions(const HttpOptions& options);

}  // namespace server
