#include "server/http_api.h"

#include <charconv>
#include <iostream>
#include <sstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/leaderboard_page.h"
#include "server/service_error.h"
#include "server/verified_scores.h"

namespace server {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

Route RouteOf(const std::string& p) {
  if (p == "/v1/login/custom") return Route::kLogin;
  if (p == "/v1/player/display-name") return Route::kDisplayName;
  if (p == "/v1/player/statistics" || p == "/v1/player/verified-score") return Route::kStatistics;
  if (p == "/v1/leaderboard") return Route::kLeaderboard;
  if (p == "/v1/public/leaderboard") return Route::kPublicLeaderboard;
  if (p == "/" || p == "/index.html" || p == "/leaderboard.js") return Route::kPage;
  if (p == "/healthz") return Route::kHealth;
  if (p == "/readyz") return Route::kReady;
  if (p == "/metrics") return Route::kMetrics;
  if (p.rfind("/v1/replay/", 0) == 0) return Route::kReplay;
  return Route::kOther;
}

HttpResponse ErrorResponse(ErrorKind kind, const std::string& message) {
  return JsonError(HttpStatus(kind), ErrorCode(kind), message);
}

HttpResponse JsonResponse(const json& body, int status = 200) {
  HttpResponse r;
  r.status = status;
  r.Set("Content-Type", "application/json");
  r.body = body.dump();
  return r;
}

json ParseBody(const HttpRequest& req, std::size_t maxBytes) {
  // The server takes bodies as large as a replay; every JSON body keeps its own, smaller limit.
  if (req.body.size() > maxBytes)
    throw ServiceError(ErrorKind::kTooLarge, "the body is larger than " + std::to_string(maxBytes / 1024) + " KiB");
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

int QueryInt(const HttpRequest& req, const char* name, int fallback) {
  const auto v = req.Query(name);
  if (!v) return fallback;
  int out = 0;
  const auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  if (ec != std::errc() || ptr != v->data() + v->size())
    throw ServiceError(ErrorKind::kInvalidRequest, std::string(name) + " must be an integer");
  return out;
}

std::string BearerTicket(const HttpRequest& req) {
  const std::string* header = req.Header("Authorization");
  constexpr std::string_view kPrefix = "Bearer ";
  if (!header || header->size() <= kPrefix.size() || header->compare(0, kPrefix.size(), kPrefix) != 0) return {};
  return header->substr(kPrefix.size());
}

json EntriesJson(const std::vector<BoardEntry>& entries) {
  json out = json::array();
  for (const auto& e : entries)
    out.push_back({{"position", e.position},
                   {"display_name", e.display_name ? json(*e.display_name) : json(nullptr)},
                   {"player_id", e.player_id},
                   {"value", e.value},
                   {"replay_id", e.replay_id ? json(*e.replay_id) : json(nullptr)}});
  return out;
}

// Every accepted submission is answered with this: written directly, the
// same bytes as the JSON library's, without building a document to dump.
HttpResponse UpdatedResponse(std::size_t n) {
  HttpResponse r;
  r.Set("Content-Type", "application/json");
  r.body = "{\"updated\":" + std::to_string(n) + "}";
  return r;
}

// The page and its script may come only from here and never be framed.
constexpr char kPagePolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'self'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void BrowserHeaders(HttpResponse& r) {
  r.Set("Content-Security-Policy", kPagePolicy);
  r.Set("X-Content-Type-Options", "nosniff");
  r.Set("Referrer-Policy", "no-referrer");
  r.Set("X-Frame-Options", "DENY");
  r.Set("Cache-Control", "no-store");
}

// With the web game served, "watch" plays a replay in the page; without it,
// the link downloads the file for the desktop game.
bool WatchInBrowser(const StaticSite& site) {
  std::error_code ec;
  return std::filesystem::is_regular_file(site.root() / "index.html", ec);
}

}  // namespace

HttpServerOptions ApiServerOptions(const HttpOptions& o) {
  HttpServerOptions s;
  s.host = o.host;
  s.port = o.port;
  s.threads = o.threads;
  s.workers = o.workers;
  s.max_body_bytes = std::max(o.max_body_bytes, o.max_replay_bytes);  // JSON routes check their own, smaller limit
  s.idle_timeout = std::chrono::seconds(o.keep_alive_seconds);
  s.header_timeout = std::chrono::seconds(o.header_timeout_seconds);
  s.body_timeout = std::chrono::seconds(o.body_timeout_seconds);
  s.drain_timeout = std::chrono::seconds(o.drain_seconds);
  s.max_connections_per_address = o.max_connections_per_address;
  return s;
}

HttpApi::HttpApi(Service& service, HttpOptions options)
    : service_(service),
      options_(std::move(options)),
      limiter_(options_.rate_limit, options_.rate_burst),
      site_(options_.web_root.empty() ? DefaultWebRoot() : options_.web_root),
      api_(ApiServerOptions(options_), [this](const HttpRequest& r) { return Handle(r); },
           [this](const HttpRequest& r) { return MayBlock(r); },
           [this](const HttpRequest& r, HttpServer::Responder& respond) { return SubmitDeferred(r, respond); }) {
  Routes();
  if (options_.metrics_host != "off") {
    HttpServerOptions m = ApiServerOptions(options_);
    m.host = options_.metrics_host.empty() ? "127.0.0.1" : options_.metrics_host;
    m.threads = 1;
    m.workers = 1;
    m.max_connections_per_address = 64;
    m.port = options_.metrics_port;
    if (m.port < 0) m.port = options_.port == 0 || options_.port == 65535 ? 0 : options_.port + 1;
    metrics_ = std::make_unique<HttpServer>(
        m,
        [this](const HttpRequest& r) {
          if (r.path != "/metrics") return JsonError(404, "no_route", "no such endpoint");
          if (r.method != "GET") return JsonError(405, "method_not_allowed", "use GET");
          HttpResponse res;
          res.Set("Content-Type", "text/plain; version=0.0.4");
          std::ostringstream network;
          api_.RenderMetrics(network);
          res.body = metrics_data_.Render() + service_.ScoreMetrics() + network.str();
          return res;
        },
        [](const HttpRequest&) { return false; });
  }
}

HttpApi::~HttpApi() {
  Stop();
  WaitForSubmissions();
}

void HttpApi::WaitForSubmissions() {
  std::unique_lock lock(submissions_mutex_);
  submissions_done_.wait(lock, [&] { return submissions_in_flight_ == 0; });
}

// Board reads answered from memory are the most common call and take
// microseconds: they run on the network thread, saving two thread hand-offs.
// A board that needs the database goes to a worker like everything else.
bool HttpApi::MayBlock(const HttpRequest& req) {
  if (req.method == "GET" && req.path == "/v1/leaderboard") {
    const auto statistic = req.Query("statistic");
    try {
      return statistic &&
             !service_.LeaderboardInMemory(*statistic, QueryInt(req, "start", 0), QueryInt(req, "max", 10));
    } catch (const ServiceError&) {
      return false;  // a malformed query is answered 400 without the database
    }
  }
  if (req.method == "GET" && (req.path == "/v1/public/leaderboard" || req.path == "/" || req.path == "/index.html"))
    return !service_.LeaderboardInMemory(options_.page_statistic, 0, kLeaderboardMaxCount);
  return router_.MayBlock(req);
}

std::optional<HttpResponse> HttpApi::Refused(const HttpRequest& req, Route route) {
  // Probes from load balancers are never limited.
  if (route == Route::kHealth || route == Route::kReady || limiter_.Allow(req.remote_addr)) return std::nullopt;
  HttpResponse res = ErrorResponse(ErrorKind::kRateLimited, "too many requests; slow down");
  res.Set("Retry-After", "1");
  return res;
}

HttpResponse HttpApi::ErrorInFlight() {
  try {
    throw;
  } catch (const ServiceError& e) {
    return ErrorResponse(e.kind(), e.what());
  } catch (const json::exception&) {
    return ErrorResponse(ErrorKind::kInvalidRequest, "the body has a field of the wrong type");
  } catch (const std::exception& e) {
    log_.Log("internal", std::string("internal error: ") + e.what());
    return ErrorResponse(ErrorKind::kInternal, "internal error");
  }
}

HttpResponse HttpApi::Handle(const HttpRequest& req) {
  const auto started = Clock::now();
  const Route route = RouteOf(req.path);
  std::optional<HttpResponse> res = Refused(req, route);
  if (!res) {
    try {
      res = router_.Dispatch(req);
    } catch (...) {
      res = ErrorInFlight();
    }
  }
  metrics_data_.Record(route, res->status, std::chrono::duration<double>(Clock::now() - started).count());
  return std::move(*res);
}

// A score submission is checked on the network thread (ticket, body, values:
// microseconds of CPU) and queued for the next commit; the writer that
// commits it sends the answer. No thread sits waiting for the database.
bool HttpApi::SubmitDeferred(const HttpRequest& req, HttpServer::Responder& respond) {
  if (req.method != "POST" || req.path != "/v1/player/statistics") return false;
  const auto started = Clock::now();
  auto record = [this, started](int status) {
    metrics_data_.Record(Route::kStatistics, status, std::chrono::duration<double>(Clock::now() - started).count());
  };
  auto answer_now = [&](HttpResponse res) {
    record(res.status);
    respond([res = std::move(res)]() mutable { return std::move(res); });
  };
  if (auto refused = Refused(req, Route::kStatistics)) {
    answer_now(std::move(*refused));
    return true;
  }
  try {
    const std::string player = service_.Authenticate(BearerTicket(req));
    const auto stats = StatisticsOf(req);
    {
      std::lock_guard lock(submissions_mutex_);
      ++submissions_in_flight_;
    }
    try {
      // Runs on the committing writer, with the next batch waiting: it only
      // counts the answer and hands it over; the connection's own thread
      // builds it. The maker holds nothing of this object, which may be gone
      // by the time it runs.
      service_.UpdateStatisticsAsync(player, stats, [this, record, respond, n = stats.size()](const ServiceError* e) {
        if (e) {
          record(HttpStatus(e->kind()));
          respond([kind = e->kind(), message = std::string(e->what())] { return ErrorResponse(kind, message); });
        } else {
          record(200);
          respond([n] { return UpdatedResponse(n); });
        }
        // Notified under the lock: once the count is 0 this object may go.
        std::lock_guard lock(submissions_mutex_);
        if (--submissions_in_flight_ == 0) submissions_done_.notify_all();
      });
    } catch (...) {
      std::lock_guard lock(submissions_mutex_);
      --submissions_in_flight_;
      throw;
    }
  } catch (...) {
    answer_now(ErrorInFlight());
  }
  return true;
}

std::vector<StatisticValue> HttpApi::StatisticsOf(const HttpRequest& req) const {
  const json body = ParseBody(req, options_.max_body_bytes);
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
  // --- verified scores: a verified statistic is written only with its replay.
  if (verified_)
    for (const auto& st : stats)
      if (verified_->RequiresReplay(st.name))
        throw ServiceError(ErrorKind::kInvalidRequest,
                           "this server stores " + st.name + " only with its replay: POST /v1/player/verified-score");
  // --- end verified scores
  return stats;
}

void HttpApi::Routes() {
  auto& r = router_;

  r.Add("POST", "/v1/login/custom", [this](const HttpRequest& req) {
    const json body = ParseBody(req, options_.max_body_bytes);
    const auto out = service_.LoginWithCustomId(RequiredString(body, "custom_id"), OptionalBool(body, "create_account"),
                                                OptionalBool(body, "get_player_profile"));
    json profile = nullptr;
    if (out.profile)
      profile = {{"player_id", out.profile->player_id},
                 {"display_name", out.profile->display_name ? json(*out.profile->display_name) : json(nullptr)}};
    return JsonResponse({{"session_ticket", out.session_ticket},
                         {"player_id", out.player_id},
                         {"newly_created", out.newly_created},
                         {"profile", profile}});
  });

  r.Add("POST", "/v1/player/display-name", [this](const HttpRequest& req) {
    const std::string player = service_.Authenticate(BearerTicket(req));
    const json body = ParseBody(req, options_.max_body_bytes);
    const std::string name = service_.UpdateDisplayName(player, RequiredString(body, "display_name"));
    return JsonResponse({{"display_name", name}});
  });

  r.Add("POST", "/v1/player/statistics", [this](const HttpRequest& req) {
    const std::string player = service_.Authenticate(BearerTicket(req));
    const auto stats = StatisticsOf(req);
    service_.UpdateStatistics(player, stats);
    return UpdatedResponse(stats.size());
  });

  // --- verified scores: the logic lives in VerifiedScores; this only carries the request to it.
  r.Add("POST", "/v1/player/verified-score", [this](const HttpRequest& req) {
    const std::string statistic = req.Query("statistic").value_or("");
    const std::string value = req.Query("value").value_or("");
    if (!verified_) {
      // --accept-unverified: the replay is not looked at and the score is taken as told.
      std::int64_t v = -1;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (ec != std::errc() || end != value.data() + value.size())
        throw ServiceError(ErrorKind::kInvalidRequest, "value must be an integer from 0 to 2147483647");
      service_.UpdateStatistics(service_.Authenticate(BearerTicket(req)), {{statistic, v}});
      return JsonResponse({{"updated", 1}, {"verified", false}});
    }
    const PlainResponse out = verified_->Submit(BearerTicket(req), statistic, value, req.body);
    HttpResponse res;
    res.status = out.status;
    res.headers = out.headers;
    res.Set("Content-Type", "application/json");
    res.body = out.body;
    return res;
  });
  // --- end verified scores

  r.Add("GET", "/v1/leaderboard", [this](const HttpRequest& req) {
    service_.Authenticate(BearerTicket(req));
    const auto statistic = req.Query("statistic");
    if (!statistic) throw ServiceError(ErrorKind::kInvalidRequest, "statistic is required");
    const auto entries = service_.GetLeaderboard(*statistic, QueryInt(req, "start", 0), QueryInt(req, "max", 10));
    return JsonResponse({{"entries", EntriesJson(entries)}});
  });

  // The page's own feed: read-only, the page's statistic only, no ticket.
  r.Add("GET", "/v1/public/leaderboard", [this](const HttpRequest&) {
    const auto entries = service_.GetLeaderboard(options_.page_statistic, 0, kLeaderboardMaxCount);
    HttpResponse res = JsonResponse({{"statistic", options_.page_statistic}, {"entries", EntriesJson(entries)}});
    res.Set("Cache-Control", "no-store");
    return res;
  });

  // A board entry's replay, public like the board. The id only selects a row;
  // it never reaches a path or a query's text.
  r.AddPrefix("GET", "/v1/replay/", [this](const HttpRequest& req) {
    const std::string id = req.path.substr(std::string_view("/v1/replay/").size());
    HttpResponse res;
    res.body = service_.GetReplay(id);
    res.Set("Content-Type", "application/octet-stream");
    res.Set("Content-Disposition", "attachment; filename=\"kestrumble-" + id + ".krpl\"");
    res.Set("X-Content-Type-Options", "nosniff");
    // A replay id names one run's bytes for good: a new best gets a new id.
    res.Set("Cache-Control", "public, max-age=86400, immutable");
    return res;
  });

  auto page = [this](const HttpRequest&) {
    const auto entries = service_.GetLeaderboard(options_.page_statistic, 0, kLeaderboardMaxCount);
    HttpResponse res;
    res.Set("Content-Type", "text/html; charset=utf-8");
    res.body = RenderLeaderboardPage(options_.page_statistic, entries, WatchInBrowser(site_));
    BrowserHeaders(res);
    return res;
  };
  // The web game: the site answers from the request's path and headers.
  const auto play = [this](const HttpRequest& req) {
    const std::string* encoding = req.Header("accept-encoding");
    const std::string* etag = req.Header("if-none-match");
    auto out = site_.Serve({req.path, encoding ? *encoding : "", etag ? *etag : "", req.method == "HEAD"});
    if (!out) out = StaticResponse{404, {}, "no such file\n"};
    HttpResponse res;
    res.status = out->status;
    for (auto& [name, value] : out->headers) res.Set(name, std::move(value));
    if (out->status != 304) {
      res.Set("Content-Type", out->content_type);
      res.body = std::move(out->body);
    }
    return res;
  };
  r.Add("GET", "/play", play);
  r.AddPrefix("GET", "/play/", play);
  r.Add("GET", "/", page);
  r.Add("GET", "/index.html", page);
  r.Add(
      "GET", "/leaderboard.js",
      [](const HttpRequest&) {
        HttpResponse res;
        res.Set("Content-Type", "text/javascript; charset=utf-8");
        res.body = LeaderboardPageScript();
        BrowserHeaders(res);
        return res;
      },
      /*may_block=*/false);

  // Liveness: the process serves. Readiness: it can reach its store and is
  // not draining, which is what a load balancer should route on.
  r.Add(
      "GET", "/healthz", [](const HttpRequest&) { return JsonResponse({{"status", "ok"}}); }, /*may_block=*/false);
  r.Add("GET", "/readyz", [this](const HttpRequest&) {
    if (stopping_) return JsonResponse({{"status", "stopping"}}, 503);
    if (!service_.Ready()) return JsonResponse({{"status", "store unavailable"}}, 503);
    return JsonResponse({{"status", "ready"}});
  });
}

bool HttpApi::Bind() {
  std::string error;
  if (!api_.Bind(error) || (metrics_ && !metrics_->Bind(error))) {
    std::cerr << error << "\n";
    return false;
  }
  return true;
}

void HttpApi::Run() {
  std::thread metrics;
  if (metrics_) metrics = std::thread([this] { metrics_->Run(); });
  api_.Run();
  // A stop cut short by its bound may leave commits running; their answers go nowhere, but they still use this.
  WaitForSubmissions();
  if (metrics_) metrics_->Stop();
  if (metrics.joinable()) metrics.join();
}

void HttpApi::Stop() {
  stopping_ = true;
  api_.Stop();
  if (metrics_) metrics_->Stop();
}

}  // namespace server
