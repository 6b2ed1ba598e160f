/*
 * Answers leaderboard requests from the server's own service code, called directly in this process
 * on a SQLite database. Every request goes through Call, which opens the service on first use,
 * runs the request's lambda on it and turns exceptions into error outcomes; the lambdas mostly
 * translate between the client's types and the server's. Login comes first, as the ticket it
 * returns is what the other requests, except FetchReplay, authenticate with.
 */
#include "app/leaderboard_embedded_transport.h"

#include "server/score_verifier.h"

#include "server/crypto.h"
#include "server/secret_file.h"
#include "server/service.h"
#include "server/service_error.h"
#include "server/sqlite_store.h"

namespace fw {

std::filesystem::path DefaultEmbeddedLeaderboardFile() { return server::DefaultDataFolder() / "leaderboard.sqlite3"; }

EmbeddedLeaderboardTransport::EmbeddedLeaderboardTransport(std::filesystem::path database)
    : database_(std::move(database)) {}

EmbeddedLeaderboardTransport::~EmbeddedLeaderboardTransport() = default;

// The lambda's result becomes the success value, so a request body can simply throw to fail, and
// no exception derived from std::exception gets past this point. The operation name is used only
// to label errors.
template <typename T, typename F>
LeaderboardOutcome<T> EmbeddedLeaderboardTransport::Call(const char* operation, F&& f) {
  try {
    // service_ is set only once the store has been built: if the folder or the database fails, it
    // stays null and the next call tries again.
    if (!service_) {
      if (database_ != ":memory:" && database_.has_parent_path())
        std::filesystem::create_directories(database_.parent_path());
      // Tickets never leave this process, so a fresh key per run serves.
      server::TicketSigner signer(server::RandomHex(32));
      // Every call comes from the client's one worker thread: one connection serves.
      service_ = std::make_unique<server::Service>(std::make_unique<server::SqliteStore>(database_.string(), 1),
                                                   std::move(signer));
    }
    return f(*service_);
  } catch (const server::ServiceError& e) {
    // The service's own refusals are reported by HTTP status and error code, as if they came from
    // a server.
    return LeaderboardError{operation, server::HttpStatus(e.kind()), server::ErrorCode(e.kind()), e.what()};
  } catch (const std::exception& e) {
    return LeaderboardError{operation, 0, "client", std::string("local leaderboard database: ") + e.what()};
  }
}

LeaderboardOutcome<LeaderboardSession> EmbeddedLeaderboardTransport::Login(const LeaderboardLoginRequest& request) {
  return Call<LeaderboardSession>("LoginWithCustomId", [&](server::Service& s) {
    auto out = s.LoginWithCustomId(request.custom_id, request.create_account, request.get_player_profile);
    LeaderboardSession session{out.session_ticket, {out.player_id, out.newly_created, std::nullopt}};
    if (out.profile) session.result.profile = LeaderboardProfile{out.profile->player_id, out.profile->display_name};
    return session;
  });
}

LeaderboardOutcome<LeaderboardDisplayNameResult> EmbeddedLeaderboardTransport::UpdateDisplayName(
    const std::string& ticket, const std::string& display_name) {
  return Call<LeaderboardDisplayNameResult>("UpdateDisplayName", [&](server::Service& s) {
    // The name is changed for the player the ticket belongs to; the request carries no player id
    // of its own.
    s.UpdateDisplayName(s.Authenticate(ticket), display_name);
    return LeaderboardDisplayNameResult{display_name};
  });
}

LeaderboardOutcome<LeaderboardStatisticsResult> EmbeddedLeaderboardTransport::UpdateStatistics(
    const std::string& ticket, const std::vector<StatisticUpdate>& statistics) {
  return Call<LeaderboardStatisticsResult>("UpdateStatistics", [&](server::Service& s) {
    std::vector<server::StatisticValue> values;
    values.reserve(statistics.size());
    for (const auto& st : statistics) values.push_back({st.name, st.value});
    s.UpdateStatistics(s.Authenticate(ticket), values);
    return LeaderboardStatisticsResult{};
  });
}

// Sets two plain fields with no lock, so it belongs before the first request;
// CreateLeaderboardClient calls it before handing the transport to the client.
void EmbeddedLeaderboardTransport::SetVerifier(std::shared_ptr<server::ScoreVerifier> verifier, std::string statistic) {
  verifier_ = std::move(verifier);
  verifiedStatistic_ = std::move(statistic);
}

LeaderboardOutcome<LeaderboardStatisticsResult> EmbeddedLeaderboardTransport::UpdateStatisticsWithReplay(
    const std::string& ticket, const std::vector<StatisticUpdate>& statistics, const std::vector<std::uint8_t>& replay) {
  bool verified = false;
  for (const auto& st : statistics) verified = verified || st.name == verifiedStatistic_;
  // Without a verifier, or with no statistic that needs one, the replay is dropped and the values
  // go the way of a plain update.
  if (!verifier_ || !verified) return UpdateStatistics(ticket, statistics);
  return Call<LeaderboardStatisticsResult>("UpdateStatistics", [&](server::Service& s) {
    // On this (worker) thread, never the frame's: playing a run again takes a good part of a second.
    const std::string player = s.Authenticate(ticket);
    // The verifier and the store take a single name and value, so a list of two with the verified
    // one among them is refused whole. After this check statistics[0] is the verified statistic.
    if (statistics.size() != 1)
      throw server::ServiceError(server::ErrorKind::kInvalidRequest, verifiedStatistic_ + " goes alone, with its replay");
    const server::Verdict v = verifier_->Verify(
        std::string_view(reinterpret_cast<const char*>(replay.data()), replay.size()),
        {player, statistics[0].name, statistics[0].value});
    if (v.kind != server::Verdict::Kind::kVerified)
      throw server::ServiceError(server::ErrorKind::kInvalidRequest, "replay refused: " + v.reason);
    // The hash is taken of the run the verdict names, not of the replay's bytes, and a false
    // result is reported as another player's claim on that run.
    if (!s.StoreVerifiedScore(player, statistics[0].name, static_cast<std::int32_t>(statistics[0].value),
                              server::Sha256Hex(v.run), std::string(replay.begin(), replay.end())))
      throw server::ServiceError(server::ErrorKind::kInvalidRequest,
                                 "replay refused: this run was already submitted by another player");
    return LeaderboardStatisticsResult{};
  });
}

LeaderboardOutcome<std::vector<std::uint8_t>> EmbeddedLeaderboardTransport::FetchReplay(const std::string& replay_id) {
  return Call<std::vector<std::uint8_t>>("FetchReplay", [&](server::Service& s) {
    const std::string bytes = s.GetReplay(replay_id);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  });
}

LeaderboardOutcome<LeaderboardResult> EmbeddedLeaderboardTransport::GetLeaderboard(const std::string& ticket,
                                                                                   const LeaderboardRequest& request) {
  return Call<LeaderboardResult>("GetLeaderboard", [&](server::Service& s) {
    // The returned player is not needed; this is called for the ticket check, ahead of reading the
    // table.
    s.Authenticate(ticket);
    LeaderboardResult result;
    for (const auto& e : s.GetLeaderboard(request.statistic, request.start_position, request.max_count))
      result.entries.push_back({e.position, e.display_name, e.player_id, e.value, e.replay_id});
    return result;
  });
}

}  // namespace fw
