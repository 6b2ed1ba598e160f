/*
 * Carries out the leaderboard's operations: arguments are checked first, then the store is reached
 * through Guarded, which turns its failures into ServiceError. Plain scores go through the
 * batcher, whose callback tells the cache about them, while verified scores go straight to the
 * store and the cache is told here. Both take their times from one atomic counter. Boards are read
 * through the cache. The update methods take a player id as given; Authenticate is what derives
 * one from a ticket.
 */
#include "server/service.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "server/crypto.h"
#include "server/service_error.h"
#include "server/validation.h"

namespace server {
namespace {
// Salting the lookup hash keeps it from matching any other system's hash of
// the same device identifier.
constexpr char kCustomIdSalt[] = "kestrumble-custom-id:";

// The salt is the same for every account, so one identifier always yields one hash and can be
// looked up by it. Changing the salt would cut existing players off from their accounts.
std::string HashCustomId(const std::string& custom_id) { return Sha256Hex(kCustomIdSalt + custom_id); }
}  // namespace

// Members are initialized in the order the class declares them, not the order written here, so
// store_ must stay declared before cache_, which is built on *store_.
Service::Service(std::unique_ptr<Store> store, TicketSigner signer, ServiceOptions options)
    : store_(std::move(store)),
      signer_(std::move(signer)),
      statistics_(options.statistics),
      cache_(*store_, options.cache_depth, options.cache_ttl, std::max<std::size_t>(1, options.statistics.size())) {
  // A bad configured name throws std::invalid_argument, not ServiceError: it is a setup mistake,
  // found before the batcher exists.
  for (const auto& name : statistics_)
    if (auto why = CheckStatisticName(name); !why.empty()) throw std::invalid_argument(why + ": " + name);
  // The callback holds `this` and uses cache_, so the batcher is created after the cache and must
  // end before it.
  batcher_ = std::make_unique<ScoreBatcher>(
      *store_, [this](const std::vector<ScoreWrite>& w) { cache_.OnScoresCommitted(w); }, options.max_batch_writes,
      store_->ConcurrentWriters());
}

// Ends the batcher explicitly while store_, cache_ and log_ still exist, because its callbacks
// reach them through `this`.
Service::~Service() { batcher_.reset(); }

// Turns store failures into service errors: an unreachable database is 503,
// anything unexpected is 500 with its detail kept for the operator's log.
template <typename F>
auto Service::Guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const ServiceError&) {
    // This handler has to stay ahead of the std::exception one, which would also match. Rethrowing
    // as is lets a kNotFound thrown inside `f` remain a 404.
    throw;
  } catch (const StoreUnavailable& e) {
    log_.Log("unavailable", std::string("database unavailable: ") + e.what());
    throw ServiceError(ErrorKind::kUnavailable, "the leaderboard database is unavailable; try again later");
  } catch (const std::exception& e) {
    log_.Log("internal", std::string("internal error: ") + e.what());
    throw ServiceError(ErrorKind::kInternal, "internal error");
  }
}

// Looks the account up by hash and creates it only on request. When two first logins race, both
// find nothing, one insert succeeds, and the loser drops its own id, reads the winner's record and
// reports newly_created as false.
LoginOutcome Service::LoginWithCustomId(const std::string& custom_id, bool create_account, bool get_player_profile) {
  if (auto why = CheckCustomId(custom_id); !why.empty()) throw ServiceError(ErrorKind::kInvalidRequest, why);
  const std::string hash = HashCustomId(custom_id);
  return Guarded([&] {
    LoginOutcome out;
    auto player = store_->FindByCustomIdHash(hash);
    if (!player) {
      if (!create_account) throw ServiceError(ErrorKind::kNotFound, "no account for this custom_id");
      const std::string id = RandomHex(8);
      out.newly_created = store_->InsertPlayer(id, hash, UnixNow());
      // A concurrent first login may have won the insert; its account is ours too.
      player = out.newly_created ? PlayerRecord{id, std::nullopt} : store_->FindByCustomIdHash(hash);
      // Not a ServiceError, so Guarded logs it and the caller sees only a plain internal error.
      if (!player) throw std::runtime_error("account vanished right after its creation");
    }
    out.player_id = player->player_id;
    out.session_ticket = signer_.Issue(player->player_id, UnixNow());
    if (get_player_profile) out.profile = *player;
    return out;
  });
}

// Only the ticket is examined, not the store, so a ticket can pass here although its account is
// gone; UpdateDisplayName reports that case itself.
std::string Service::Authenticate(const std::string& ticket) const {
  if (ticket.empty()) throw ServiceError(ErrorKind::kUnauthorized, "a session ticket is required");
  auto player = signer_.Verify(ticket, UnixNow());
  if (!player) throw ServiceError(ErrorKind::kUnauthorized, "the session ticket is invalid or expired");
  return *player;
}

std::string Service::UpdateDisplayName(const std::string& player_id, const std::string& display_name) {
  // Trimming comes before the check, so the rules apply to the exact text that is stored and
  // returned.
  const std::string name = TrimDisplayName(display_name);
  if (auto why = CheckDisplayName(name); !why.empty()) throw ServiceError(ErrorKind::kInvalidRequest, why);
  Guarded([&] {
    if (!store_->SetDisplayName(player_id, name))
      throw ServiceError(ErrorKind::kNotFound, "the account of this ticket no longer exists");
    cache_.OnDisplayNameChanged(player_id);
  });
  return name;
}

// A malformed name is an invalid request, while a well-formed one that is not configured is not
// found.
void Service::CheckConfigured(const std::string& statistic) const {
  if (auto why = CheckStatisticName(statistic); !why.empty()) throw ServiceError(ErrorKind::kInvalidRequest, why);
  if (std::find(statistics_.begin(), statistics_.end(), statistic) == statistics_.end())
    throw ServiceError(ErrorKind::kNotFound, "no such statistic");
}

// The limits must match those in GetLeaderboard. Values it would refuse count as "in memory"
// because the refusal needs no database: max 101 returns true here and fails there.
bool Service::LeaderboardInMemory(const std::string& statistic, int start, int max) {
  if (std::find(statistics_.begin(), statistics_.end(), statistic) == statistics_.end()) return true;  // 404
  if (start < 0 || max < 1 || max > kLeaderboardMaxCount) return true;                                 // 400
  return cache_.InMemory(statistic, start, max);
}

std::string Service::ScoreMetrics() const {
  std::ostringstream out;
  batcher_->RenderMetrics(out);
  return out.str();
}

bool Service::Ready() {
  try {
    store_->Ping();
    return true;
  } catch (const std::exception& e) {
    log_.Log("unready", std::string("not ready: ") + e.what());
    return false;
  }
}

std::int64_t Service::NextAchievementTime() {
  // Microseconds, strictly increasing within this server, so two submissions
  // never share a tie-break time.
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::int64_t last = last_achieved_.load();
  std::int64_t next;
  // With last at 1000 and the clock also at 1000, the result is 1001; if the clock then steps back
  // to 900, the next is 1002. A failed exchange reloads `last`, so the retry starts from the other
  // thread's value.
  do {
    next = std::max(now, last + 1);
  } while (!last_achieved_.compare_exchange_weak(last, next));
  return next;
}

// Builds the whole list before anything is submitted, so one bad entry rejects the entire update.
// Entries get increasing times in the order given.
std::vector<ScoreWrite> Service::WritesFor(const std::string& player_id,
                                           const std::vector<StatisticValue>& statistics) {
  if (statistics.empty()) throw ServiceError(ErrorKind::kInvalidRequest, "statistics is empty");
  // The 32 in the message is written out and has to follow kMaxStatisticsPerUpdate.
  if (statistics.size() > kMaxStatisticsPerUpdate)
    throw ServiceError(ErrorKind::kInvalidRequest, "at most 32 statistics per update");
  std::vector<ScoreWrite> writes;
  writes.reserve(statistics.size());
  for (const auto& s : statistics) {
    CheckConfigured(s.name);
    if (auto why = CheckStatisticValue(s.value); !why.empty()) throw ServiceError(ErrorKind::kInvalidRequest, why);
    // The cast relies on the value check just above to keep the number within 32 bits.
    writes.push_back({player_id, s.name, static_cast<std::int32_t>(s.value), NextAchievementTime()});
  }
  return writes;
}

void Service::UpdateStatistics(const std::string& player_id, const std::vector<StatisticValue>& statistics) {
  auto writes = WritesFor(player_id, statistics);
  Guarded([&] { batcher_->Submit(std::move(writes)); });
}

bool Service::StoreVerifiedScore(const std::string& player_id, const std::string& statistic, std::int32_t value,
                                 const std::string& content_hash, std::string replay) {
  CheckConfigured(statistic);
  if (auto why = CheckStatisticValue(value); !why.empty()) throw ServiceError(ErrorKind::kInvalidRequest, why);
  VerifiedWrite w{{player_id, statistic, value, NextAchievementTime()}, RandomHex(8), content_hash, std::move(replay)};
  // Verified scores are rare (each costs a whole run of simulation), so each
  // commits on its own rather than through the batcher.
  const VerifiedWriteResult result = Guarded([&] { return store_->ApplyVerifiedScore(w); });
  // False is kept for a run that belongs to another player. A score that does not beat the
  // player's best still returns true, but the cache is not told, as the board has not changed.
  if (result == VerifiedWriteResult::kAnotherPlayers) return false;
  if (result == VerifiedWriteResult::kNewBest) cache_.OnScoresCommitted({w.score});
  return true;
}

std::string Service::GetReplay(const std::string& replay_id) {
  // Replay ids are 16 lower-case hex digits; anything else names nothing.
  const bool wellFormed = replay_id.size() == 16 && std::all_of(replay_id.begin(), replay_id.end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                          });
  // A malformed id gets the same answer as an unknown one and costs no database query.
  if (!wellFormed) throw ServiceError(ErrorKind::kNotFound, "no such replay");
  auto bytes = Guarded([&] { return store_->ReplayBytes(replay_id); });
  if (!bytes) throw ServiceError(ErrorKind::kNotFound, "no such replay");
  return std::move(*bytes);
}

void Service::UpdateStatisticsAsync(const std::string& player_id, const std::vector<StatisticValue>& statistics,
                                    UpdateDone done) {
  // Runs on the caller's thread outside the callback, so bad input throws from here and `done` is
  // not called for it.
  auto writes = WritesFor(player_id, statistics);
  Guarded([&] {
    batcher_->SubmitAsync(std::move(writes), [this, done = std::move(done)](const ScoreBatcher::Failure& failure) {
      // The same translation as a waiting caller's, on the writer's thread.
      try {
        // Guarded leaves only ServiceError to catch. With no failure Rethrow returns and control
        // reaches done(nullptr).
        Guarded([&] { ScoreBatcher::Rethrow(failure); });
      } catch (const ServiceError& e) {
        // The pointer is valid only during this call, since the exception ends with the handler.
        // The return after it keeps `done` from running twice.
        done(&e);
        return;
      }
      done(nullptr);
    });
  });
}

std::vector<BoardEntry> Service::GetLeaderboard(const std::string& statistic, int start, int max) {
  CheckConfigured(statistic);
  if (start < 0) throw ServiceError(ErrorKind::kInvalidRequest, "start must be 0 or more");
  if (max < 1 || max > kLeaderboardMaxCount) throw ServiceError(ErrorKind::kInvalidRequest, "max must be 1 to 100");
  return Guarded([&] { return cache_.Get(statistic, start, max); });
}

}  // namespace server
