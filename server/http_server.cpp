#include "server/http_server.h"

#include "server/latency_histogram.h"
#include "server/metric_text.h"
#include "server/router.h"

#include <sched.h>  // Required for: sched_getaffinity

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// The cores this process may run on (taskset, a container's CPU set), not
// every core of the machine: more network threads than that only take turns.
int CoresOr1() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Transfer codings this server reads: chunked alone. Anything else in a
// request is a coding it cannot undo, so the length of the body is unknown.
bool IsPlainChunked(beast::string_view coding) { return beast::iequals(coding, beast::string_view("chunked")); }

std::string Text(beast::string_view s) { return std::string(s.data(), s.size()); }

}  // namespace

class Session;

struct HttpServer::Impl {
  explicit Impl(HttpServerOptions o, Handler h, BlockingTest b, DeferredHandler d)
      : options(std::move(o)), handler(std::move(h)), may_block(std::move(b)), deferred(std::move(d)),
        contexts(MakeContexts(options.threads > 0 ? options.threads : CoresOr1())),
        workers(static_cast<std::size_t>(options.workers > 0 ? options.workers : std::max(16, 4 * CoresOr1()))),
        control(net::make_strand(*contexts.front())), acceptor(control), drain_timer(control), accept_retry(control),
        hard_stop(control) {
    for (auto& c : contexts) keep_running.push_back(net::make_work_guard(*c));
  }

  // One context per network thread, each run by that thread alone: a
  // connection lives on one of them from accept to close, so its handlers
  // need no strand, and the thread that waits for its socket's readiness is
  // the one that runs them. One context shared by every thread handed each
  // ready socket from the thread polling the kernel to another through a
  // lock and a futex wake, and that hand-over cost more CPU than the request.
  static std::vector<std::unique_ptr<net::io_context>> MakeContexts(int n) {
    std::vector<std::unique_ptr<net::io_context>> c;
    for (int i = 0; i < std::max(1, n); ++i) c.push_back(std::make_unique<net::io_context>(1));
    return c;
  }

  // Declared first so they outlive the io context and the pool, whose queued
  // handlers may still hold sessions when a stop had to cut them short.
  mutable std::mutex mutex;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  std::unordered_map<std::string, int> per_address;
  std::atomic<bool> stopping{false};
  bool accepting = false;  // on the control strand

  HttpServerOptions options;
  Handler handler;
  BlockingTest may_block;
  DeferredHandler deferred;
  std::vector<std::unique_ptr<net::io_context>> contexts;
  // Keeps a context with no connection yet running until the stop.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> keep_running;  // on the control strand
  std::size_t next_context = 0;                                                        // on the control strand
  net::thread_pool workers;
  // The acceptor and the timers live on one strand, so a stop never races an accept.
  net::strand<net::io_context::executor_type> control;
  tcp::acceptor acceptor;
  net::steady_timer drain_timer;
  net::steady_timer accept_retry;
  net::steady_timer hard_stop;
  int port = 0;
  LatencyHistogram read_time;    // first bytes of a request read to the request parsed
  LatencyHistogram answer_wait;  // an answer handed over by another thread to its write starting
  LatencyHistogram write_time;   // an answer's write started to its last byte with the kernel

  void Accept();
  void BeginStop();
  void SessionGone(const std::string& address, bool counted, Session* s);
  HttpResponse Call(const HttpRequest& request) const;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer::Impl& server, net::io_context& context, tcp::socket socket, std::string address, bool counted)
      : server_(server), context_(context), stream_(std::move(socket)), address_(std::move(address)),
        counted_(counted) {}
  ~Session() { server_.SessionGone(address_, counted_, this); }

  void Start() { WaitForRequest(); }

  /// Sends one refusal and closes: the connection was over its address's cap.
  void Refuse(int status, const std::string& code, const std::string& message) {
    HttpResponse r = JsonError(status, code, message);
    r.Set("Retry-After", "1");
    Write(std::move(r), /*keep_alive=*/false, 11);
  }

  /// On a stop: an idle connection closes now; a busy one after its answer.
  void OnStop() {
    if (!busy_) Close();
  }
  void ForceClose() { Close(); }

 private:
  void WaitForRequest() {
    busy_ = false;
    if (server_.stopping) return Close();
    if (buffer_.size() > 0) {  // a pipelined request is already here
      read_started_ = Clock::now();
      return ReadHeader();
    }
    stream_.expires_after(server_.options.idle_timeout);
    stream_.async_read_some(buffer_.prepare(1024), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->read_started_ = Clock::now();
      self->buffer_.commit(n);
      if (ec) return self->Close();
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    busy_ = true;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.options.max_header_bytes));
    parser_->body_limit(server_.options.max_body_bytes);
    stream_.expires_after(server_.options.header_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec) return FramingFailed(ec);
    const auto& h = parser_->get();
    // The parser refuses a Content-Length beside chunked and conflicting
    // lengths itself; an unknown coding it would take as "no body", which is
    // exactly what lets a body be read as a second request.
    const auto te = h.find(http::field::transfer_encoding);
    if (te != h.end() && !IsPlainChunked(te->value()))
      return RefuseAndClose(501, "not_implemented", "only the chunked transfer coding is supported");
    if (te != h.end() && h.count(http::field::transfer_encoding) > 1)
      return RefuseAndClose(400, "invalid_request", "malformed request framing");
    if (beast::iequals(h[http::field::expect], "100-continue")) return SendContinue();
    ReadBody();
  }

  void SendContinue() {
    auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    stream_.expires_after(server_.options.write_timeout);
    http::async_write(stream_, *interim, [self = shared_from_this(), interim](beast::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->ReadBody();
    });
  }

  void ReadBody() {
    if (parser_->is_done()) return Dispatch();
    stream_.expires_after(server_.options.body_timeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->FramingFailed(ec);
      self->Dispatch();
    });
  }

  void FramingFailed(beast::error_code ec) {
    // A peer that left, or one too slow for its deadline, gets no answer.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
        ec == net::error::eof || ec == net::error::connection_reset || ec == http::error::partial_message)
      return Close();
    if (ec == http::error::body_limit) return RefuseAndClose(413, "too_large", "the body is larger than the limit");
    if (ec == http::error::header_limit)
      return RefuseAndClose(431, "headers_too_large", "the request headers are too large");
    RefuseAndClose(400, "invalid_request", "malformed request");
  }

  void RefuseAndClose(int status, const std::string& code, const std::string& message) {
    linger_ = true;
    Write(JsonError(status, code, message), /*keep_alive=*/false, 11);
  }

  // A refused request may still be arriving (an oversized body). Closing with
  // it unread makes the kernel reset the connection, and a reset can throw the
  // answer away before the client reads it: so stop sending, drop what still
  // comes for a moment, then close.
  void Linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    Drain();
  }

  void Drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16 * 1024), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->Drain();
    });
  }

  void Dispatch() {
    auto& m = parser_->get();
    HttpRequest req;
    req.method = Text(m.method_string());
    if (!SplitTarget(std::string_view(m.target().data(), m.target().size()), req.path, req.query))
      return Write(JsonError(400, "invalid_request", "malformed query string"), m.keep_alive(),
                   m.version());
    for (const auto& f : m) {
      std::string name = Text(f.name_string());
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      req.headers.emplace_back(std::move(name), Text(f.value()));
    }
    req.body = std::move(m.body());
    req.remote_addr = address_;
    const bool keep = m.keep_alive();
    const unsigned version = m.version();
    parser_.reset();
    server_.read_time.Observe(SecondsSince(read_started_));

    if (server_.deferred && Defer(req, keep, version)) return;
    if (server_.may_block && !server_.may_block(req)) return Write(server_.Call(req), keep, version);
    net::post(server_.workers, [self = shared_from_this(), req = std::move(req), keep, version,
                                guard = net::make_work_guard(context_)]() mutable {
      HttpResponse res = self->server_.Call(req);
      net::post(self->stream_.get_executor(), [self, res = std::move(res), keep, version]() mutable {
        self->Write(std::move(res), keep, version);
      });
    });
  }

  // The answer comes from another thread: it keeps the session and the
  // network threads alive until then, and the write runs on this
  // connection's own thread like any other.
  bool Defer(const HttpRequest& req, bool keep, unsigned version) {
    auto guard = std::make_shared<net::executor_work_guard<net::io_context::executor_type>>(context_.get_executor());
    HttpServer::Responder respond = [self = shared_from_this(), keep, version, guard](HttpServer::AnswerMaker make) {
      net::post(self->stream_.get_executor(), [self, make = std::move(make), keep, version, handed = Clock::now()] {
        self->server_.answer_wait.Observe(SecondsSince(handed));
        HttpResponse res;
        try {
          res = make();
        } catch (...) {
          res = JsonError(500, "internal", "internal error");
        }
        self->Write(std::move(res), keep, version);
      });
    };
    try {
      return server_.deferred(req, respond);
    } catch (...) {
      Write(JsonError(500, "internal", "internal error"), keep, version);
      return true;
    }
  }

  void Write(HttpResponse r, bool keep_alive, unsigned version) {
    busy_ = true;
    keep_alive = keep_alive && !server_.stopping;
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), version);
    for (auto& [name, value] : r.headers) res->set(name, std::move(value));
    res->body() = std::move(r.body);
    res->keep_alive(keep_alive);
    res->prepare_payload();
    stream_.expires_after(server_.options.write_timeout);
    http::async_write(stream_, *res, [self = shared_from_this(), res, keep_alive, started = Clock::now()](
                                         beast::error_code ec, std::size_t) {
      if (!ec) self->server_.write_time.Observe(SecondsSince(started));
      if (!ec && self->linger_) return self->Linger();
      if (ec || !keep_alive) return self->Close();
      self->WaitForRequest();
    });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  HttpServer::Impl& server_;
  net::io_context& context_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string address_;
  bool counted_;
  Clock::time_point read_started_;
  bool busy_ = false;
  bool linger_ = false;  // the answer was a refusal: drain before closing

 public:
  net::any_io_executor executor() { return stream_.get_executor(); }
};

HttpResponse HttpServer::Impl::Call(const HttpRequest& request) const {
  try {
    return handler(request);
  } catch (...) {
    return JsonError(500, "internal", "internal error");
  }
}

void HttpServer::Impl::Accept() {
  net::io_context& context = *contexts[next_context++ % contexts.size()];
  acceptor.async_accept(context, [this, &context](beast::error_code ec, tcp::socket socket) {
    if (stopping || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or a transient failure: retry shortly instead of
      // spinning on the same error.
      accept_retry.expires_after(std::chrono::milliseconds(50));
      accept_retry.async_wait([this](beast::error_code e) {
        if (!e && !stopping) Accept();
      });
      return;
    }
    beast::error_code addr_ec;
    const auto endpoint = socket.remote_endpoint(addr_ec);
    std::string address = addr_ec ? std::string("unknown") : endpoint.address().to_string();
    bool over = false;
    {
      std::lock_guard lock(mutex);
      int& n = per_address[address];
      over = options.max_connections_per_address > 0 && n >= options.max_connections_per_address;
      if (!over) ++n;
    }
    socket.set_option(tcp::no_delay(true), addr_ec);
    auto session = std::make_shared<Session>(*this, context, std::move(socket), address, !over);
    {
      std::lock_guard lock(mutex);
      sessions.emplace(session.get(), session);
    }
    net::post(session->executor(), [session, over] {
      if (over) session->Refuse(429, "too_many_connections", "too many open connections from your address");
      else session->Start();
    });
    Accept();
  });
}

void HttpServer::Impl::SessionGone(const std::string& address, bool counted, Session* s) {
  bool last = false;
  {
    std::lock_guard lock(mutex);
    sessions.erase(s);
    if (counted) {
      auto it = per_address.find(address);
      if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
    }
    last = sessions.empty() && stopping;
  }
  // The drain waits for the last connection; it may end early.
  if (last)
    net::post(control, [this] {
      drain_timer.cancel();
      hard_stop.cancel();
    });
}

void HttpServer::Impl::BeginStop() {
  beast::error_code ignored;
  acceptor.close(ignored);
  accept_retry.cancel();
  keep_running.clear();  // each context now runs until its last connection closes
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard lock(mutex);
    for (auto& [ptr, weak] : sessions)
      if (auto s = weak.lock()) open.push_back(std::move(s));
    if (open.empty()) return;
  }
  for (auto& s : open) net::post(s->executor(), [s] { s->OnStop(); });
  drain_timer.expires_after(options.drain_timeout);
  drain_timer.async_wait([this](beast::error_code ec) {
    if (ec) return;  // every connection closed in time
    std::vector<std::shared_ptr<Session>> left;
    {
      std::lock_guard lock(mutex);
      for (auto& [ptr, weak] : sessions)
        if (auto s = weak.lock()) left.push_back(std::move(s));
    }
    for (auto& s : left) net::post(s->executor(), [s] { s->ForceClose(); });
    // A handler still running on the pool keeps the context alive; past the
    // bound the network side stops regardless.
    hard_stop.expires_after(std::chrono::seconds(1));
    hard_stop.async_wait([this](beast::error_code e) {
      if (e) return;
      for (auto& c : contexts) c->stop();
    });
  });
}

HttpServer::HttpServer(HttpServerOptions options, Handler handler, BlockingTest may_block, DeferredHandler deferred)
    : impl_(std::make_shared<Impl>(std::move(options), std::move(handler), std::move(may_block),
                                   std::move(deferred))) {}

HttpServer::~HttpServer() {
  Stop();
  impl_->workers.join();
}

bool HttpServer::Bind(std::string& error) {
  auto& a = impl_->acceptor;
  beast::error_code ec;
  net::ip::address address = net::ip::make_address(impl_->options.host, ec);
  if (ec) {
    tcp::resolver resolver(*impl_->contexts.front());
    auto found = resolver.resolve(impl_->options.host, "", ec);
    if (ec || found.empty()) {
      error = "cannot resolve " + impl_->options.host;
      return false;
    }
    address = found.begin()->endpoint().address();
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->options.port));
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) + ": " +
            ec.message();
    beast::error_code ignored;
    a.close(ignored);
    return false;
  }
  impl_->port = a.local_endpoint().port();
  return true;
}

int HttpServer::port() const { return impl_->port; }

void HttpServer::Run() {
  auto& s = *impl_;
  // A stop that came before Run leaves nothing to serve.
  net::post(s.control, [&s] {
    if (!s.stopping && s.acceptor.is_open()) s.Accept();
  });
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < s.contexts.size(); ++i) threads.emplace_back([&s, i] { s.contexts[i]->run(); });
  s.contexts.front()->run();
  for (auto& t : threads) t.join();
  s.workers.join();
}

void HttpServer::Stop() {
  auto& s = *impl_;
  if (s.stopping.exchange(true)) return;
  net::post(s.control, [&s] { s.BeginStop(); });
}

void HttpServer::RenderMetrics(std::ostream& out) const {
  const auto& s = *impl_;
  WriteMetricHeader(out, "kestrumble_http_read_seconds", "histogram",
                    "Time from a request's first bytes read to the request parsed.");
  s.read_time.Render(out, "kestrumble_http_read_seconds", "");
  WriteMetricHeader(out, "kestrumble_http_answer_wait_seconds", "histogram",
                    "Time an answer made on another thread waits for its connection's network thread.");
  s.answer_wait.Render(out, "kestrumble_http_answer_wait_seconds", "");
  WriteMetricHeader(out, "kestrumble_http_write_seconds", "histogram",
                    "Time from an answer's write started to its last byte handed to the kernel.");
  s.write_time.Render(out, "kestrumble_http_write_seconds", "");
}

std::size_t HttpServer::open_connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sessions.size();
}

}  // namespace server
