/*
 * Runs the leaderboard calls through one shared path: build the wire request, hand it to the
 * sender, read the answer, call done. Each public method only picks the builder, the ticket and
 * the matching reader for Exchange. Errors from all three stages reach the same callback, told
 * apart by their code and status. No state is kept between calls besides the sender.
 */
#include "framework/services/leaderboard_wire_exchange.h"

#include <exception>

namespace fw {

// A request that cannot be written (an unusable login) or an answer that
// cannot be read ends in an error for its caller, never in a throw.
template <typename T, typename Build, typename Read>
void WireLeaderboardExchange::Exchange(const char* operation, Build build, const std::string& ticket, Read read,
                                       LeaderboardDone<T> done) {
  LeaderboardWireRequest request;
  try {
    request = build();
  } catch (const std::exception& e) {
    // Nothing was sent, so the status is 0 and done runs before Exchange returns.
    done(LeaderboardError{operation, 0, "client", e.what()});
    return;
  }
  // The answer may come after Exchange has returned, so the callback owns copies of what it needs
  // and captures neither this nor the request.
  send_(request, ticket, [operation, read, done = std::move(done)](WireAnswer answer) {
    if (answer.status == 0) return done(WireNetworkError(operation, std::move(answer.failure)));
    LeaderboardOutcome<T> outcome = LeaderboardError{operation, answer.status, "client", "unreadable answer"};
    try {
      // The readers handle json exceptions themselves; this catches what else may throw, such as a
      // failed allocation.
      outcome = read(answer.status, answer.body);
    } catch (const std::exception& e) {
      outcome = LeaderboardError{operation, answer.status, "client", e.what()};
    }
    // Called outside the try, so an exception thrown by the caller's own callback is not taken for
    // an unreadable answer and done is not called twice.
    done(std::move(outcome));
  });
}

void WireLeaderboardExchange::Login(const LeaderboardLoginRequest& request, LeaderboardDone<LeaderboardSession> done) {
  // Capturing by reference works because Exchange runs build before it returns. The ticket is
  // empty since WireLogin marks the request unauthenticated.
  Exchange<LeaderboardSession>(
      "LoginWithCustomId", [&] { return WireLogin(request); }, "", ReadLoginAnswer, std::move(done));
}

void WireLeaderboardExchange::UpdateDisplayName(const std::string& ticket, const std::string& display_name,
                                                LeaderboardDone<LeaderboardDisplayNameResult> done) {
  Exchange<LeaderboardDisplayNameResult>(
      "UpdateDisplayName", [&] { return WireUpdateDisplayName(display_name); }, ticket, ReadDisplayNameAnswer,
      std::move(done));
}

// A single score goes up with the replay of its run, for the server to verify.
void WireLeaderboardExchange::UpdateStatistics(const std::string& ticket, const std::vector<StatisticUpdate>& statistics,
                                               const std::vector<std::uint8_t>& replay,
                                               LeaderboardDone<LeaderboardStatisticsResult> done) {
  Exchange<LeaderboardStatisticsResult>(
      "UpdateStatistics",
      [&] {
        // The replay route carries exactly one score. With an empty replay, or with two
        // statistics, the JSON list is sent and no replay goes along.
        return !replay.empty() && statistics.size() == 1 ? WireUpdateStatisticWithReplay(statistics[0], replay)
                                                         : WireUpdateStatistics(statistics);
      },
      ticket, ReadStatisticsAnswer, std::move(done));
}

void WireLeaderboardExchange::GetLeaderboard(const std::string& ticket, const LeaderboardRequest& request,
                                             LeaderboardDone<LeaderboardResult> done) {
  Exchange<LeaderboardResult>(
      "GetLeaderboard", [&] { return WireGetLeaderboard(request); }, ticket, ReadLeaderboardAnswer, std::move(done));
}

void WireLeaderboardExchange::FetchReplay(const std::string& replay_id,
                                          LeaderboardDone<std::vector<std::uint8_t>> done) {
  Exchange<std::vector<std::uint8_t>>(
      "FetchReplay", [&] { return WireFetchReplay(replay_id); }, "", ReadReplayAnswer, std::move(done));
}

}  // namespace fw
