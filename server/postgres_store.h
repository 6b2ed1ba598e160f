// The deployed store: PostgreSQL (or a compatible distributed database) via
// libpq. Connections are pooled and re-established by themselves after the
// database comes back, so an outage gives 503 answers and then recovers.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

class PgConnection;

class PostgresStore : public Store {
 public:
  /// `url` is a libpq connection URI (postgresql://user@host:port/db).
  explicit PostgresStore(std::string url, int pool_size = 8);
  ~PostgresStore() override;

  std::optional<PlayerRecord> FindByCustomIdHash(const std::string& custom_id_hash) override;
  std::optional<PlayerRecord> FindPlayer(const std::string& player_id) override;
  bool InsertPlayer(const std::string& player_id, const std::string& custom_id_hash, std::int64_t created_at) override;
  bool SetDisplayName(const std::string& player_id, const std::string& display_name) override;
  void ApplyScores(const std::vector<ScoreWrite>& writes) override;
  VerifiedWriteResult ApplyVerifiedScore(const VerifiedWrite& write) override;
  std::optional<std::string> ReplayBytes(const std::string& replay_id) override;
  std::vector<BoardEntry> Top(const std::string& statistic, int start, int max) override;
  /// Commits on separate connections overlap (and share the log flush), so
  /// a few writers outrun one; the rest of the pool stays for reads and logins.
  int ConcurrentWriters() const override { return 3; }

  /// The plan of the top-N query, for checking it walks the index.
  std::string ExplainTop();

 private:
  class Lease;
  std::string url_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  int free_slots_ = 0;  // connections not yet opened
};

/// `sql` with each `?` replaced by $1, $2, ... in order.
std::string NumberPlaceholders(const std::string& sql);

}  // namespace server
