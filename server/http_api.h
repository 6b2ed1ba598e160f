// The service's HTTP API over cpp-httplib: JSON bodies, bearer tickets,
// a per-client rate limit, metrics, the public page. Keep-alive connections
// each hold a worker thread while open, so the pool is sized for
// connections, not just for cores.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/service.h"
#include "server/static_site.h"

namespace httplib { class Server; }

namespace server {

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                   ///< 0 picks a free port
  int threads = 0;                   ///< 0: eight per core, at least 64
  double rate_limit = 50;            ///< requests per second per client address; 0 turns it off
  double rate_burst = 100;           ///< requests a client may send at once
  std::size_t max_body_bytes = 16 * 1024;
  int keep_alive_seconds = 5;        ///< idle time before a kept-alive connection closes
  std::string page_statistic = "KestrumbleScore";
  std::filesystem::path web_root;    ///< the built web game served at /play/; empty: DefaultWebRoot()
};

class HttpApi {
 public:
  HttpApi(Service& service, HttpOptions options);
  ~HttpApi();
  HttpApi(const HttpApi&) = delete;
  HttpApi& operator=(const HttpApi&) = delete;

  /// Binds the listening socket; false with a reason on stderr when it cannot.
  bool Bind();
  /// The bound port (useful with port 0).
  int port() const { return port_; }
  /// Serves until Stop(); then returns once every request in flight is answered.
  void Run();
  /// Thread-safe: stops accepting, lets requests in flight finish.
  void Stop();
  const Metrics& metrics() const { return metrics_; }

 private:
  void Routes();

  Service& service_;
  HttpOptions options_;
  Metrics metrics_;
  RateLimiter limiter_;
  StaticSite site_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  int listen_socket_ = -1;  // the listening socket, as the library created it
  std::mutex run_mutex_;
  bool stop_requested_ = false;
  bool run_called_ = false;
  bool finished_ = false;
};

}  // namespace server
