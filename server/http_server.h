// The network side of the server, event-driven over Boost.Beast and Asio: a
// few threads serve any number of connections, and handlers that may wait
// (on the database or a commit) run on a separate worker pool, so a slow or
// idle client holds a socket and a little memory, never a thread.
//
// Every connection has deadlines: idle (waiting for a request to start),
// header (its first byte to the end of its headers), body and write. A
// request that breaks HTTP/1.1 framing is answered 400 (501 for a transfer
// coding other than chunked) and the connection closed, so nothing after it
// can be read as a second request. Pipelined requests are answered in order.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "server/http_message.h"

namespace server {

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                 ///< 0 picks a free port
  int threads = 0;                 ///< network threads; 0: one per core
  int workers = 0;                 ///< threads for handlers that may block; 0: four per core, at least 16
  std::size_t max_body_bytes = 16 * 1024;
  std::size_t max_header_bytes = 8 * 1024;
  std::chrono::milliseconds idle_timeout{5000};    ///< a kept-alive connection with no request
  std::chrono::milliseconds header_timeout{10000};
  std::chrono::milliseconds body_timeout{10000};
  std::chrono::milliseconds write_timeout{10000};
  std::chrono::milliseconds drain_timeout{10000};  ///< how long a stop waits for requests in flight
  int max_connections_per_address = 256;           ///< 0: no cap
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  using BlockingTest = std::function<bool(const HttpRequest&)>;
  /// Builds an answer; it runs on the connection's own network thread.
  using AnswerMaker = std::function<HttpResponse()>;
  /// Sends the answer to one request; callable from any thread, once. The
  /// answer is built where it is sent, so the caller (the thread that commits
  /// a batch, with the next batch waiting behind it) only hands it over.
  using Responder = std::function<void(AnswerMaker)>;
  /// Runs first, on a network thread, and must not block: true when it took
  /// the request and will answer it through the responder (a submission that
  /// is answered by the thread that commits it), false to leave it to
  /// `handler`.
  using DeferredHandler = std::function<bool(const HttpRequest&, Responder&)>;

  /// `handler` must not throw (a throw answers 500); `may_block` says which
  /// requests go to the worker pool (null: all of them).
  HttpServer(HttpServerOptions options, Handler handler, BlockingTest may_block = nullptr,
             DeferredHandler deferred = nullptr);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds the listening socket; false with `error` set when it cannot.
  bool Bind(std::string& error);
  int port() const;
  /// Serves until Stop(); returns once every connection is closed and every
  /// handler has returned.
  void Run();
  /// Thread-safe and idempotent: stops accepting, closes idle connections at
  /// once, lets requests in flight finish for up to the drain timeout, then
  /// closes the rest.
  void Stop();
  std::size_t open_connections() const;
  /// Where a request's time goes outside its handler, in the Prometheus text
  /// format: reading it, an answer from another thread waiting for its
  /// connection's network thread, and writing the answer.
  void RenderMetrics(std::ostream& out) const;

  struct Impl;  // the sockets and threads, in the source file

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace server
