/*
 * Turns leaderboard calls into plain request values and turns status and body pairs back into
 * typed results or errors; nothing here sends anything or keeps state. The Wire functions pick
 * method, path, body and whether the ticket goes along. The Read functions mirror them: the JSON
 * answers go through one template that sorts refusals, unreadable bodies and results, while replay
 * bytes take their own short way. Building a login can throw, so its caller has to be ready for
 * that.
 */
#include "framework/services/leaderboard_wire.h"

#include <nlohmann/json.hpp>

namespace fw {
namespace {

using json = nlohmann::json;

// The status and the service's own {error, message} of a refused request;
// an answer that is not ours is reported as such, without its body.
LeaderboardError Refused(const char* operation, int status, const std::string& body_text) {
  LeaderboardError e{operation, status, "network", ""};
  // With exceptions off, a body that does not parse becomes a discarded value, which is no object
  // and so ends as "bad_response" below.
  const json body = json::parse(body_text, nullptr, false);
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

// Absent and null both give nullopt. A value of another type throws a json exception, which Read
// turns into "bad_response".
std::optional<std::string> OptionalString(const json& j, const char* field) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

// Only status 200 reaches parse; another 2xx counts as refused. The parse callbacks may use at()
// and get() freely: a missing field or wrong type throws inside this try and comes out as
// Unreadable, so no half-filled result gets through.
template <typename T, typename Parse>
LeaderboardOutcome<T> Read(const char* operation, int status, const std::string& text, Parse&& parse) {
  if (status != 200) return Refused(operation, status, text);
  try {
    const json body = json::parse(text);
    if (!body.is_object()) return Unreadable(operation, status);
    return parse(body);
  } catch (const json::exception&) {
    return Unreadable(operation, status);
  }
}

// dump() refuses invalid UTF-8; replacing it lets the service say why a name is wrong.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// Uses plain dump(), not Dump: a custom_id with invalid UTF-8 throws here instead of being altered
// into a different id. WireLeaderboardExchange catches that and reports a "client" error.
LeaderboardWireRequest WireLogin(const LeaderboardLoginRequest& request) {
  return {"LoginWithCustomId", "POST", "/v1/login/custom",
          json{{"custom_id", request.custom_id},
               {"create_account", request.create_account},
               {"get_player_profile", request.get_player_profile}}
              .dump(),
          false};
}

LeaderboardWireRequest WireUpdateDisplayName(const std::string& display_name) {
  return {"UpdateDisplayName", "POST", "/v1/player/display-name", Dump(json{{"display_name", display_name}}), true};
}

LeaderboardWireRequest WireUpdateStatistics(const std::vector<StatisticUpdate>& statistics) {
  // Made an array explicitly, so an empty vector is sent as [] and not as null.
  json list = json::array();
  for (const auto& s : statistics) list.push_back({{"name", s.name}, {"value", s.value}});
  return {"UpdateStatistics", "POST", "/v1/player/statistics", Dump(json{{"statistics", list}}), true};
}

// The body holds the raw replay bytes, zeros included, so name and value travel in the query: "a
// b" with 7 gives ?statistic=a%20b&value=7. The operation name matches WireUpdateStatistics
// because ReadStatisticsAnswer reads both answers.
LeaderboardWireRequest WireUpdateStatisticWithReplay(const StatisticUpdate& statistic,
                                                     const std::vector<std::uint8_t>& replay) {
  LeaderboardWireRequest r{"UpdateStatistics", "POST",
                           "/v1/player/verified-score?statistic=" + WireQueryValue(statistic.name) +
                               "&value=" + std::to_string(statistic.value),
                           std::string(replay.begin(), replay.end()), true};
  r.content_type = "application/octet-stream";
  return r;
}

LeaderboardWireRequest WireGetLeaderboard(const LeaderboardRequest& request) {
  return {"GetLeaderboard", "GET",
          "/v1/leaderboard?statistic=" + WireQueryValue(request.statistic) +
              "&start=" + std::to_string(request.start_position) + "&max=" + std::to_string(request.max_count),
          "", true};
}

// Status 0 marks that no HTTP answer exists, which sets this apart from a refusal carrying a real
// status.
LeaderboardError WireNetworkError(const char* operation, std::string message) {
  return LeaderboardError{operation, 0, "network", std::move(message)};
}

LeaderboardOutcome<LeaderboardSession> ReadLoginAnswer(int status, const std::string& body) {
  return Read<LeaderboardSession>("LoginWithCustomId", status, body, [](const json& j) {
    LeaderboardSession s;
    s.ticket = j.at("session_ticket").get<std::string>();
    s.result.player_id = j.at("player_id").get<std::string>();
    // A missing flag means false, but one that is present with a non-boolean type still fails the
    // whole login.
    s.result.newly_created = j.value("newly_created", false);
    // A missing or null profile is simply left out; a profile object without a player_id fails the
    // login.
    if (auto p = j.find("profile"); p != j.end() && p->is_object())
      s.result.profile = LeaderboardProfile{p->at("player_id").get<std::string>(), OptionalString(*p, "display_name")};
    return s;
  });
}

LeaderboardOutcome<LeaderboardDisplayNameResult> ReadDisplayNameAnswer(int status, const std::string& body) {
  return Read<LeaderboardDisplayNameResult>("UpdateDisplayName", status, body, [](const json& j) {
    return LeaderboardDisplayNameResult{j.at("display_name").get<std::string>()};
  });
}

// No field is read, yet Read still demands a JSON object: {} succeeds, an empty body with status
// 200 is "bad_response".
LeaderboardOutcome<LeaderboardStatisticsResult> ReadStatisticsAnswer(int status, const std::string& body) {
  return Read<LeaderboardStatisticsResult>("UpdateStatistics", status, body,
                                           [](const json&) { return LeaderboardStatisticsResult{}; });
}

// Entries keep the order of the answer. One entry lacking a required field fails the whole board;
// only display_name and replay_id may be missing.
LeaderboardOutcome<LeaderboardResult> ReadLeaderboardAnswer(int status, const std::string& body) {
  return Read<LeaderboardResult>("GetLeaderboard", status, body, [](const json& j) {
    LeaderboardResult r;
    for (const auto& e : j.at("entries"))
      r.entries.push_back({e.at("position").get<std::int32_t>(), OptionalString(e, "display_name"),
                           e.at("player_id").get<std::string>(), e.at("value").get<std::int32_t>(),
                           OptionalString(e, "replay_id")});
    return r;
  });
}

LeaderboardWireRequest WireFetchReplay(const std::string& replay_id) {
  // Percent-encoded, so an id from the answer can never step out of the route.
  return {"FetchReplay", "GET", "/v1/replay/" + WireQueryValue(replay_id), "", false};
}

// Bypasses Read because a successful body is raw bytes, not JSON. A refusal is still parsed as
// JSON by Refused.
LeaderboardOutcome<std::vector<std::uint8_t>> ReadReplayAnswer(int status, const std::string& body) {
  if (status != 200) return Refused("FetchReplay", status, body);
  return std::vector<std::uint8_t>(body.begin(), body.end());
}

std::string WireQueryValue(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a plain char may be negative from 0x80 up and would then index kHex out of
  // range after the shift.
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first: byte 0xC3 gives 12 and 3, so "%C3". A space, 0x20, becomes "%20",
      // not "+".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace fw
