#include "server/http_api.h"

#include <httplib.h>
#include <sys/socket.h>  // Required for: listen (a wider accept queue)

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/leaderboard_page.h"
#include "server/service_error.h"
#include "server/static_site.h"

namespace server {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Set when routing starts, read when the answer is logged; one connection is
// served on one thread, so a thread-local carries it across.
thread_local Clock::time_point t_started{};

Route RouteOf(const httplib::Request& req) {
  const std::string& p = req.path;
  if (p == "/v1/login/custom") return Route::kLogin;
  if (p == "/v1/player/display-name") return Route::kDisplayName;
  if (p == "/v1/player/statistics") return Route::kStatistics;
  if (p == "/v1/leaderboard") return Route::kLeaderboard;
  if (p == "/v1/public/leaderboard") return Route::kPublicLeaderboard;
  if (p == "/" || p == "/index.html") return Route::kPage;
  if (p == "/healthz") return Route::kHealth;
  if (p == "/metrics") return Route::kMetrics;
  return Route::kOther;
}

void SendError(httplib::Response& res, ErrorKind kind, const std::string& message) {
  res.status = HttpStatus(kind);
  res.set_content(json{{"error", ErrorCode(kind)}, {"message", message}}.dump(), "application/json");
}

void SendJson(httplib::Response& res, const json& body) {
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

json ParseBody(const httplib::Request& req) {
  json body = json::parse(req.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) throw ServiceError(ErrorKind::kInvalidRequest, "the body is not valid JSON");
  if (!body.is_object()) throw ServiceError(ErrorKind::kInvalidRequest, "the body must be a JSON object");
  return body;
}

std::string RequiredString(const json& body, const char* field) {
  auto it = body.find(field);
  if (it == body.end() || !it->is_string())
    throw ServiceError(ErrorKind::kInvalidRequest, std::string(field) + " must be a string");
  return it->get<std::string>();
}

bool OptionalBool(const json& body, const char* field) {
  auto it = body.find(field);
  if (it == body.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw ServiceError(ErrorKind::kInvalidRequest, std::string(field) + " must be true or false");
  return it->get<bool>();
}

int QueryInt(const httplib::Request& req, const char* name, int fallback) {
  if (!req.has_param(name)) return fallback;
  const std::string v = req.get_param_value(name);
  int out = 0;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || ptr != v.data() + v.size())
    throw ServiceError(ErrorKind::kInvalidRequest, std::string(name) + " must be an integer");
  return out;
}

std::string BearerTicket(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kPrefix = "Bearer ";
  if (header.size() <= kPrefix.size() || header.compare(0, kPrefix.size(), kPrefix) != 0) return {};
  return header.substr(kPrefix.size());
}

json EntriesJson(const std::vector<BoardEntry>& entries) {
  json out = json::array();
  for (const auto& e : entries)
    out.push_back({{"position", e.position},
                   {"display_name", e.display_name ? json(*e.display_name) : json(nullptr)},
                   {"player_id", e.player_id},
                   {"value", e.value}});
  return out;
}

// Every API handler runs through here, so each failure has one JSON shape.
template <typename F>
httplib::Server::Handler Api(F f) {
  return [f](const httplib::Request& req, httplib::Response& res) {
    try {
      f(req, res);
    } catch (const ServiceError& e) {
      SendError(res, e.kind(), e.what());
    } catch (const json::exception&) {
      SendError(res, ErrorKind::kInvalidRequest, "the body has a field of the wrong type");
    } catch (const std::exception& e) {
      std::cerr << "internal error: " << e.what() << "\n";
      SendError(res, ErrorKind::kInternal, "internal error");
    }
  };
}

}  // namespace

HttpApi::HttpApi(Service& service, HttpOptions options)
    : service_(service), options_(std::move(options)), limiter_(options_.rate_limit, options_.rate_burst),
      site_(options_.web_root.empty() ? DefaultWebRoot() : options_.web_root),
      http_(std::make_unique<httplib::Server>()) {
  const int threads = options_.threads > 0
                          ? options_.threads
                          : std::max(64, 8 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Without TCP_NODELAY small answers wait on Nagle's algorithm and a
  // kept-alive client sees ~40 ms per request.
  http_->set_tcp_nodelay(true);
  http_->set_keep_alive_max_count(100000);
  http_->set_keep_alive_timeout(options_.keep_alive_seconds);
  http_->set_read_timeout(10, 0);
  http_->set_write_timeout(10, 0);
  http_->set_payload_max_length(options_.max_body_bytes);
  Routes();
}

HttpApi::~HttpApi() = default;

void HttpApi::Routes() {
  auto& s = *http_;

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    t_started = Clock::now();
    const Route route = RouteOf(req);
    // Probes from load balancers and scrapers are never limited.
    if (route != Route::kHealth && route != Route::kMetrics && !limiter_.Allow(req.remote_addr)) {
      res.set_header("Retry-After", "1");
      SendError(res, ErrorKind::kRateLimited, "too many requests; slow down");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 413) SendError(res, ErrorKind::kTooLarge, "the body is larger than 16 KiB");
    else if (res.status == 404) {
      res.set_content(json{{"error", "no_route"}, {"message", "no such endpoint"}}.dump(), "application/json");
    } else if (res.status == 400) {
      SendError(res, ErrorKind::kInvalidRequest, "malformed request");
    } else {
      res.set_content(json{{"error", "http_" + std::to_string(res.status)}, {"message", "request refused"}}.dump(),
                      "application/json");
    }
    return httplib::Server::HandlerResponse::Handled;
  }));

  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    double seconds = -1;
    if (t_started != Clock::time_point{}) seconds = std::chrono::duration<double>(Clock::now() - t_started).count();
    t_started = {};
    metrics_.Record(RouteOf(req), res.status, seconds);
  });

  s.Post("/v1/login/custom", Api([this](const httplib::Request& req, httplib::Response& res) {
    const json body = ParseBody(req);
    const auto out = service_.LoginWithCustomId(RequiredString(body, "custom_id"), OptionalBool(body, "create_account"),
                                                OptionalBool(body, "get_player_profile"));
    json profile = nullptr;
    if (out.profile)
      profile = {{"player_id", out.profile->player_id},
                 {"display_name", out.profile->display_name ? json(*out.profile->display_name) : json(nullptr)}};
    SendJson(res, {{"session_ticket", out.session_ticket},
                   {"player_id", out.player_id},
                   {"newly_created", out.newly_created},
                   {"profile", profile}});
  }));

  s.Post("/v1/player/display-name", Api([this](const httplib::Request& req, httplib::Response& res) {
    const std::string player = service_.Authenticate(BearerTicket(req));
    const json body = ParseBody(req);
    const std::string name = RequiredString(body, "display_name");
    service_.UpdateDisplayName(player, name);
    SendJson(res, {{"display_name", name}});
  }));

  s.Post("/v1/player/statistics", Api([this](const httplib::Request& req, httplib::Response& res) {
    const std::string player = service_.Authenticate(BearerTicket(req));
    const json body = ParseBody(req);
    auto list = body.find("statistics");
    if (list == body.end() || !list->is_array())
      throw ServiceError(ErrorKind::kInvalidRequest, "statistics must be a list of {name, value}");
    std::vector<StatisticValue> stats;
    for (const auto& item : *list) {
      if (!item.is_object()) throw ServiceError(ErrorKind::kInvalidRequest, "each statistic must be {name, value}");
      auto value = item.find("value");
      if (value == item.end() || !value->is_number_integer())
        throw ServiceError(ErrorKind::kInvalidRequest, "statistic value must be an integer from 0 to 2147483647");
      // Unsigned JSON numbers past int64 arrive as huge values; clamp so the range check refuses them.
      const std::int64_t v = value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX
                                 ? INT64_MAX
                                 : value->get<std::int64_t>();
      stats.push_back({RequiredString(item, "name"), v});
      if (stats.size() > kMaxStatisticsPerUpdate) break;  // the service refuses the list anyway
    }
    service_.UpdateStatistics(player, stats);
    SendJson(res, {{"updated", stats.size()}});
  }));

  s.Get("/v1/leaderboard", Api([this](const httplib::Request& req, httplib::Response& res) {
    service_.Authenticate(BearerTicket(req));
    if (!req.has_param("statistic")) throw ServiceError(ErrorKind::kInvalidRequest, "statistic is required");
    const auto entries =
        service_.GetLeaderboard(req.get_param_value("statistic"), QueryInt(req, "start", 0), QueryInt(req, "max", 10));
    SendJson(res, {{"entries", EntriesJson(entries)}});
  }));

  // The page's own feed: read-only, the page's statistic only, no ticket.
  s.Get("/v1/public/leaderboard", Api([this](const httplib::Request&, httplib::Response& res) {
    const auto entries = service_.GetLeaderboard(options_.page_statistic, 0, kLeaderboardMaxCount);
    SendJson(res, {{"statistic", options_.page_statistic}, {"entries", EntriesJson(entries)}});
    res.set_header("Cache-Control", "no-store");
  }));

  auto page = Api([this](const httplib::Request&, httplib::Response& res) {
    const auto entries = service_.GetLeaderboard(options_.page_statistic, 0, kLeaderboardMaxCount);
    res.set_content(RenderLeaderboardPage(options_.page_statistic, entries), "text/html; charset=utf-8");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; connect-src 'self'");
    res.set_header("Cache-Control", "no-store");
  });
  s.Get("/", page);
  s.Get("/index.html", page);

  // The web game: the site answers, the library only carries it.
  const auto play = [this](const httplib::Request& req, httplib::Response& res) {
    StaticRequest in{req.path, req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match"),
                     req.method == "HEAD"};
    auto out = site_.Serve(in);
    if (!out) out = StaticResponse{404, {}, "no such file\n"};
    res.status = out->status;
    for (const auto& [name, value] : out->headers) res.set_header(name, value);
    if (out->status != 304) res.set_content(std::move(out->body), out->content_type);
  };
  s.Get(R"(/play(/.*)?)", play);

  s.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", "application/json");
  });
  s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(metrics_.Render(), "text/plain; version=0.0.4");
  });
}

bool HttpApi::Bind() {
  // The library listens with an accept queue of 5 connections, built into its
  // shared object: a burst of players connecting at once overflowed it and
  // their requests failed. Listening again on the same socket widens it.
  http_->set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listen_socket_ = sock;
  });
  const auto widen = [this] {
    if (listen_socket_ >= 0 && ::listen(listen_socket_, SOMAXCONN) != 0)
      std::cerr << "cannot widen the accept queue; bursts of connections may be refused\n";
  };
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
    if (port_ > 0) {
      widen();
      return true;
    }
  } else if (http_->bind_to_port(options_.host, options_.port)) {
    port_ = options_.port;
    widen();
    return true;
  }
  std::cerr << "cannot listen on " << options_.host << ":" << options_.port << "\n";
  return false;
}

void HttpApi::Run() {
  {
    std::lock_guard lock(run_mutex_);
    if (stop_requested_) return;
    run_called_ = true;
  }
  http_->listen_after_bind();
  std::lock_guard lock(run_mutex_);
  finished_ = true;
}

void HttpApi::Stop() {
  {
    std::lock_guard lock(run_mutex_);
    stop_requested_ = true;
    if (!run_called_ || finished_) return;
  }
  // Run may be between its check and the start of listening; the server's
  // stop only takes once it is running.
  for (int i = 0; i < 500 && !http_->is_running(); ++i) {
    {
      std::lock_guard lock(run_mutex_);
      if (finished_) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  http_->stop();
}

}  // namespace server
