// The leaderboard service core: accounts by custom identifier, display names,
// statistics that keep each player's best value, and leaderboards. Used by
// the HTTP API and, in-process, by the game's embedded transport. Every
// method is thread-safe and reports failures as ServiceError.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/log_limiter.h"
#include "server/score_batcher.h"
#include "server/service_error.h"
#include "server/store.h"
#include "server/ticket_signer.h"
#include "server/top_cache.h"

namespace server {

struct ServiceOptions {
  int cache_depth = 100;                              ///< entries per board kept in memory
  std::chrono::milliseconds cache_ttl{1000};          ///< how stale a cached board may get
  std::size_t max_batch_writes = 1024;                ///< score writes per transaction at most
  /// The only statistics that exist: any other name is answered 404 and
  /// never takes a row or a cache slot.
  std::vector<std::string> statistics = {"KestrumbleScore"};
};

struct LoginOutcome {
  std::string session_ticket;
  std::string player_id;
  bool newly_created = false;
  std::optional<PlayerRecord> profile;  // only when asked for
};

struct StatisticValue {
  std::string name;
  std::int64_t value = 0;  // checked to fit 0..INT32_MAX
};

constexpr int kLeaderboardMaxCount = 100;
constexpr std::size_t kMaxStatisticsPerUpdate = 32;

class Service {
 public:
  Service(std::unique_ptr<Store> store, TicketSigner signer, ServiceOptions options = {});
  ~Service();

  LoginOutcome LoginWithCustomId(const std::string& custom_id, bool create_account, bool get_player_profile);
  /// The player id a ticket names; kUnauthorized when missing, forged or expired.
  std::string Authenticate(const std::string& ticket) const;
  /// Stores the name as it will be shown (trimmed) and returns it.
  std::string UpdateDisplayName(const std::string& player_id, const std::string& display_name);
  void UpdateStatistics(const std::string& player_id, const std::vector<StatisticValue>& statistics);
  /// Stores a score its replay reproduced, with that replay (`content_hash`
  /// names the run itself). False, with nothing stored, when the same run was
  /// verified for another player before.
  bool StoreVerifiedScore(const std::string& player_id, const std::string& statistic, std::int32_t value,
                          const std::string& content_hash, std::string replay);
  /// The bytes of a board entry's replay; kNotFound when no entry has it.
  std::string GetReplay(const std::string& replay_id);
  /// Null on success, else the error the commit failed with.
  using UpdateDone = std::function<void(const ServiceError*)>;
  /// The same without waiting: checks the values at once (throws as
  /// UpdateStatistics does) and returns; `done` runs on a writer's thread
  /// once the writes are committed or have failed, and must be quick.
  void UpdateStatisticsAsync(const std::string& player_id, const std::vector<StatisticValue>& statistics,
                             UpdateDone done);
  std::vector<BoardEntry> GetLeaderboard(const std::string& statistic, int start, int max);
  /// True when GetLeaderboard with these values needs no database (a fresh
  /// board in memory) or fails on its values alone.
  bool LeaderboardInMemory(const std::string& statistic, int start, int max);
  /// True when the store answers: what a load balancer's readiness probe asks.
  bool Ready();
  /// The score writers' own figures, in the Prometheus text format.
  std::string ScoreMetrics() const;

 private:
  template <typename F>
  auto Guarded(F&& f) -> decltype(f());
  void CheckConfigured(const std::string& statistic) const;
  std::int64_t NextAchievementTime();
  std::vector<ScoreWrite> WritesFor(const std::string& player_id, const std::vector<StatisticValue>& statistics);

  std::unique_ptr<Store> store_;
  TicketSigner signer_;
  std::vector<std::string> statistics_;
  LogLimiter log_;
  TopCache cache_;
  std::atomic<std::int64_t> last_achieved_{0};
  std::unique_ptr<ScoreBatcher> batcher_;  // last: stops first, while the store still exists
};

}  // namespace server
