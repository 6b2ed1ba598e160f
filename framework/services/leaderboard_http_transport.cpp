/*
 * Carries out each service call as one blocking HTTP request. The public methods pair a request
 * built by a Wire function with the Read function that parses its answer, and Exchange sends the
 * one and applies the other. The constructor splits the base URL into an origin for the HTTP
 * client and a path prefix that Exchange puts before each request path. Tickets are passed through
 * per call and not stored, so a login leaves nothing behind here.
 */
#include "framework/services/leaderboard_http_transport.h"

#include <httplib.h>

#include <stdexcept>

#include "framework/services/leaderboard_wire.h"

namespace fw {
namespace {

httplib::Headers Bearer(const std::string& ticket) { return {{"Authorization", "Bearer " + ticket}}; }

}  // namespace

HttpLeaderboardTransport::HttpLeaderboardTransport(const std::string& base_url, std::chrono::milliseconds timeout) {
  const auto scheme_end = base_url.find("://");
  if (scheme_end == std::string::npos) throw std::invalid_argument("leaderboard URL needs http:// or https://");
  const std::string scheme = base_url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https")
    throw std::invalid_argument("leaderboard URL must start with http:// or https://");
  const auto path_start = base_url.find('/', scheme_end + 3);
  // Without a path, path_start is npos and substr takes the whole URL as the origin.
  const std::string origin = base_url.substr(0, path_start);
  if (path_start != std::string::npos) prefix_ = base_url.substr(path_start);
  while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
  if (origin.size() <= scheme_end + 3) throw std::invalid_argument("leaderboard URL has no host");

  client_ = std::make_unique<httplib::Client>(origin);
  if (!client_->is_valid()) throw std::invalid_argument("leaderboard URL is not usable: " + origin);
  // The client takes whole seconds plus a remainder in microseconds: 2500 ms becomes 2 and 500000.
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const auto usecs = std::chrono::duration_cast<std::chrono::microseconds>(timeout - secs);
  client_->set_connection_timeout(secs.count(), usecs.count());
  client_->set_read_timeout(secs.count(), usecs.count());
  client_->set_write_timeout(secs.count(), usecs.count());
  client_->set_keep_alive(true);
  client_->enable_server_certificate_verification(true);
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
HttpLeaderboardTransport::~HttpLeaderboardTransport() = default;

// The request's authenticated flag, not the ticket, decides whether the Authorization header is
// sent, so calls without a session can pass "".
template <typename T, typename ReadAnswer>
LeaderboardOutcome<T> HttpLeaderboardTransport::Exchange(const LeaderboardWireRequest& request,
                                                         const std::string& ticket, ReadAnswer&& read) {
  const std::string path = prefix_ + request.path;
  const httplib::Headers headers = request.authenticated ? Bearer(ticket) : httplib::Headers{};
  // Any method other than "POST" is sent as a GET, without the body.
  httplib::Result res = std::string_view(request.method) == "POST"
                            ? client_->Post(path, headers, request.body, request.content_type)
                            : client_->Get(path, headers);
  // A false result means no HTTP response was obtained, such as a refused connection or a timeout.
  // Error statuses such as 404 are responses and go on to the reader.
  if (!res) return WireNetworkError(request.operation, httplib::to_string(res.error()));
  return read(res->status, res->body);
}

LeaderboardOutcome<LeaderboardSession> HttpLeaderboardTransport::Login(const LeaderboardLoginRequest& request) {
  return Exchange<LeaderboardSession>(WireLogin(request), "", ReadLoginAnswer);
}

LeaderboardOutcome<LeaderboardDisplayNameResult> HttpLeaderboardTransport::UpdateDisplayName(
    const std::string& ticket, const std::string& display_name) {
  return Exchange<LeaderboardDisplayNameResult>(WireUpdateDisplayName(display_name), ticket, ReadDisplayNameAnswer);
}

LeaderboardOutcome<LeaderboardStatisticsResult> HttpLeaderboardTransport::UpdateStatistics(
    const std::string& ticket, const std::vector<StatisticUpdate>& statistics) {
  return Exchange<LeaderboardStatisticsResult>(WireUpdateStatistics(statistics), ticket, ReadStatisticsAnswer);
}

LeaderboardOutcome<LeaderboardStatisticsResult> HttpLeaderboardTransport::UpdateStatisticsWithReplay(
    const std::string& ticket, const std::vector<StatisticUpdate>& statistics, const std::vector<std::uint8_t>& replay) {
  // The replay form carries exactly one score, so two statistics with a replay go out as a plain
  // update and the replay is not sent. The check also guards statistics[0] below.
  if (replay.empty() || statistics.size() != 1) return UpdateStatistics(ticket, statistics);
  return Exchange<LeaderboardStatisticsResult>(WireUpdateStatisticWithReplay(statistics[0], replay), ticket,
                                               ReadStatisticsAnswer);
}

LeaderboardOutcome<std::vector<std::uint8_t>> HttpLeaderboardTransport::FetchReplay(const std::string& replay_id) {
  return Exchange<std::vector<std::uint8_t>>(WireFetchReplay(replay_id), "", ReadReplayAnswer);
}

LeaderboardOutcome<LeaderboardResult> HttpLeaderboardTransport::GetLeaderboard(const std::string& ticket,
                                                                               const LeaderboardRequest& request) {
  return Exchange<LeaderboardResult>(WireGetLeaderboard(request), ticket, ReadLeaderboardAnswer);
}

}  // namespace fw
