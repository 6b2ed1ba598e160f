#include "framework/services/leaderboard_http_transport.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace fw {
namespace {

using json = nlohmann::json;

// The status and the service's own {error, message} of a refused request;
// an answer that is not ours is reported as such, without its body.
LeaderboardError Refused(const char* operation, const httplib::Result& res) {
  LeaderboardError e{operation, 0, "network", ""};
  if (!res) {
    e.message = httplib::to_string(res.error());
    return e;
  }
  e.http_status = res->status;
  const json body = json::parse(res->body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) {
    e.error = body["error"].get<std::string>();
    if (body.contains("message") && body["message"].is_string()) e.message = body["message"].get<std::string>();
  } else {
    e.error = "bad_response";
    e.message = "the answer is not from a leaderboard service";
  }
  return e;
}

LeaderboardError Unreadable(const char* operation, int status) {
  return LeaderboardError{operation, status, "bad_response", "the service's answer could not be read"};
}

std::optional<std::string> OptionalString(const json& j, const char* field) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

// Runs one request and parses a 200 answer with `parse`; anything else is an error.
template <typename T, typename Send, typename Parse>
LeaderboardOutcome<T> Exchange(const char* operation, Send&& send, Parse&& parse) {
  httplib::Result res = send();
  if (!res || res->status != 200) return Refused(operation, res);
  try {
    const json body = json::parse(res->body);
    if (!body.is_object()) return Unreadable(operation, res->status);
    return parse(body);
  } catch (const json::exception&) {
    return Unreadable(operation, res->status);
  }
}

httplib::Headers Bearer(const std::string& ticket) { return {{"Authorization", "Bearer " + ticket}}; }

}  // namespace

HttpLeaderboardTransport::HttpLeaderboardTransport(const std::string& base_url, std::chrono::milliseconds timeout) {
  const auto scheme_end = base_url.find("://");
  if (scheme_end == std::string::npos) throw std::invalid_argument("leaderboard URL needs http:// or https://");
  const std::string scheme = base_url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https")
    throw std::invalid_argument("leaderboard URL must start with http:// or https://");
  const auto path_start = base_url.find('/', scheme_end + 3);
  const std::string origin = base_url.substr(0, path_start);
  if (path_start != std::string::npos) prefix_ = base_url.substr(path_start);
  while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
  if (origin.size() <= scheme_end + 3) throw std::invalid_argument("leaderboard URL has no host");

  client_ = std::make_unique<httplib::Client>(origin);
  if (!client_->is_valid()) throw std::invalid_argument("leaderboard URL is not usable: " + origin);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const auto usecs = std::chrono::duration_cast<std::chrono::microseconds>(timeout - secs);
  client_->set_connection_timeout(secs.count(), usecs.count());
  client_->set_read_timeout(secs.count(), usecs.count());
  client_->set_write_timeout(secs.count(), usecs.count());
  client_->set_keep_alive(true);
  client_->enable_server_certificate_verification(true);
}

HttpLeaderboardTransport::~HttpLeaderboardTransport() = default;

LeaderboardOutcome<LeaderboardSession> HttpLeaderboardTransport::Login(const LeaderboardLoginRequest& request) {
  const std::string body = json{{"custom_id", request.custom_id},
                                {"create_account", request.create_account},
                                {"get_player_profile", request.get_player_profile}}
                               .dump();
  return Exchange<LeaderboardSession>(
      "LoginWithCustomId", [&] { return client_->Post(prefix_ + "/v1/login/custom", body, "application/json"); },
      [](const json& j) {
        LeaderboardSession s;
        s.ticket = j.at("session_ticket").get<std::string>();
        s.result.player_id = j.at("player_id").get<std::string>();
        s.result.newly_created = j.value("newly_created", false);
        if (auto p = j.find("profile"); p != j.end() && p->is_object())
          s.result.profile = LeaderboardProfile{p->at("player_id").get<std::string>(), OptionalString(*p, "display_name")};
        return s;
      });
}

LeaderboardOutcome<LeaderboardDisplayNameResult> HttpLeaderboardTransport::UpdateDisplayName(
    const std::string& ticket, const std::string& display_name) {
  // dump() refuses invalid UTF-8; replacing it lets the service say why the name is wrong.
  const std::string body =
      json{{"display_name", display_name}}.dump(-1, ' ', false, json::error_handler_t::replace);
  return Exchange<LeaderboardDisplayNameResult>(
      "UpdateDisplayName",
      [&] { return client_->Post(prefix_ + "/v1/player/display-name", Bearer(ticket), body, "application/json"); },
      [](const json& j) { return LeaderboardDisplayNameResult{j.at("display_name").get<std::string>()}; });
}

LeaderboardOutcome<LeaderboardStatisticsResult> HttpLeaderboardTransport::UpdateStatistics(
    const std::string& ticket, const std::vector<StatisticUpdate>& statistics) {
  json list = json::array();
  for (const auto& s : statistics) list.push_back({{"name", s.name}, {"value", s.value}});
  const std::string body = json{{"statistics", list}}.dump(-1, ' ', false, json::error_handler_t::replace);
  return Exchange<LeaderboardStatisticsResult>(
      "UpdateStatistics",
      [&] { return client_->Post(prefix_ + "/v1/player/statistics", Bearer(ticket), body, "application/json"); },
      [](const json&) { return LeaderboardStatisticsResult{}; });
}

LeaderboardOutcome<LeaderboardStatisticsResult> HttpLeaderboardTransport::UpdateStatisticsWithReplay(
    const std::string& ticket, const std::vector<StatisticUpdate>& statistics, const std::vector<std::uint8_t>& replay) {
  if (replay.empty() || statistics.size() != 1) return UpdateStatistics(ticket, statistics);
  const httplib::Params params = {{"statistic", statistics[0].name}, {"value", std::to_string(statistics[0].value)}};
  const std::string path = httplib::append_query_params(prefix_ + "/v1/player/verified-score", params);
  const std::string body(replay.begin(), replay.end());
  return Exchange<LeaderboardStatisticsResult>(
      "UpdateStatistics", [&] { return client_->Post(path, Bearer(ticket), body, "application/octet-stream"); },
      [](const json&) { return LeaderboardStatisticsResult{}; });
}

LeaderboardOutcome<LeaderboardResult> HttpLeaderboardTransport::GetLeaderboard(const std::string& ticket,
                                                                               const LeaderboardRequest& request) {
  const httplib::Params params = {{"statistic", request.statistic},
                                  {"start", std::to_string(request.start_position)},
                                  {"max", std::to_string(request.max_count)}};
  const std::string path = httplib::append_query_params(prefix_ + "/v1/leaderboard", params);
  return Exchange<LeaderboardResult>(
      "GetLeaderboard", [&] { return client_->Get(path, Bearer(ticket)); },
      [](const json& j) {
        LeaderboardResult r;
        for (const auto& e : j.at("entries"))
          r.entries.push_back({e.at("position").get<std::int32_t>(), OptionalString(e, "display_name"),
                               e.at("player_id").get<std::string>(), e.at("value").get<std::int32_t>()});
        return r;
      });
}

}  // namespace fw
