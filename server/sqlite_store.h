// The embedded store: SQLite in WAL mode, a small pool of connections so that
// readers do not wait for the writer.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"
#include "server/wal_checkpointer.h"
#include "server/write_gate.h"

namespace server {

class SqliteConnection;

class SqliteStore : public Store {
 public:
  /// `path` is a file name or ":memory:" (one private in-memory database).
  /// `wal` bounds the write-ahead log of a file database.
  explicit SqliteStore(const std::string& path, int pool_size = 4, WalLimits wal = {});
  ~SqliteStore() override;

  std::optional<PlayerRecord> FindByCustomIdHash(const std::string& custom_id_hash) override;
  std::optional<PlayerRecord> FindPlayer(const std::string& player_id) override;
  bool InsertPlayer(const std::string& player_id, const std::string& custom_id_hash, std::int64_t created_at) override;
  bool SetDisplayName(const std::string& player_id, const std::string& display_name) override;
  void ApplyScores(const std::vector<ScoreWrite>& writes) override;
  VerifiedWriteResult ApplyVerifiedScore(const VerifiedWrite& write) override;
  std::optional<std::string> ReplayBytes(const std::string& replay_id) override;
  std::vector<BoardEntry> Top(const std::string& statistic, int start, int max) override;

  /// The query plan of the top-N query, for checking it walks the index.
  std::string ExplainTop();
  /// How often the write-ahead log has started over (0 for an in-memory database).
  std::int64_t LogRestarts() const { return checkpointer_ ? checkpointer_->restarts() : 0; }

 private:
  class Lease;
  // Declared before the connections: they report their commits to the
  // checkpointer until they close.
  WriteGate gate_;
  std::unique_ptr<WalCheckpointer> checkpointer_;  // none for an in-memory database
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace server
