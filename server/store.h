// The storage the service core runs on. Implementations are thread-safe and
// throw StoreUnavailable when their database cannot be reached.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct PlayerRecord {
  std::string player_id;
  std::optional<std::string> display_name;  // absent until the player sets one
};

/// One statistic value a player submitted; `achieved_at` orders ties (earlier first).
struct ScoreWrite {
  std::string player_id;
  std::string statistic;
  std::int32_t value = 0;
  std::int64_t achieved_at = 0;  // microseconds since the Unix epoch, unique per server
};

struct BoardEntry {
  std::int32_t position = 0;  // 0 for the best entry
  std::optional<std::string> display_name;
  std::string player_id;
  std::int32_t value = 0;
  std::optional<std::string> replay_id = std::nullopt;  // set when the entry's run can be watched
};

/// A score that came with the replay that reproduced it.
struct VerifiedWrite {
  ScoreWrite score;
  std::string replay_id;     // random, names the replay in its download address
  std::string content_hash;  // the run itself (seeds, frames, input), not its file's bytes
  std::string replay;        // the file's bytes
};

enum class VerifiedWriteResult {
  kNewBest,         // the score and its replay replaced the player's entry (and its old replay)
  kNotBetter,       // the player's stored best is at least as high: nothing changed
  kAnotherPlayers,  // the same run was verified for another player before: nothing stored
};

class Store {
 public:
  virtual ~Store() = default;

  virtual std::optional<PlayerRecord> FindByCustomIdHash(const std::string& custom_id_hash) = 0;
  virtual std::optional<PlayerRecord> FindPlayer(const std::string& player_id) = 0;
  /// Creates the account unless one with that hash exists; true when this call created it.
  /// Two concurrent calls with the same hash create one account.
  virtual bool InsertPlayer(const std::string& player_id, const std::string& custom_id_hash, std::int64_t created_at) = 0;
  /// False when no such player.
  virtual bool SetDisplayName(const std::string& player_id, const std::string& display_name) = 0;
  /// All writes in one transaction; each keeps the higher of the stored and the new value.
  virtual void ApplyScores(const std::vector<ScoreWrite>& writes) = 0;
  /// In one transaction: claims the run for the player (a run once verified
  /// belongs to the first player who sent it), keeps the higher score, and
  /// keeps only the replay of the best one per player and statistic.
  virtual VerifiedWriteResult ApplyVerifiedScore(const VerifiedWrite& write) = 0;
  /// The bytes of a stored replay; nullopt when no entry has that replay.
  virtual std::optional<std::string> ReplayBytes(const std::string& replay_id) = 0;
  /// Ordered by value (highest first), then achievement time (earliest first), then player id.
  virtual std::vector<BoardEntry> Top(const std::string& statistic, int start, int max) = 0;
  /// Throws StoreUnavailable when the database cannot serve. The default asks
  /// the board index for a name no statistic has: one cheap lookup.
  virtual void Ping() { Top("", 0, 1); }
  /// Score batches this store commits well in parallel (separate connections
  /// whose commits overlap); 1 for a store with a single writer lock.
  virtual int ConcurrentWriters() const { return 1; }
};

/// Opens "sqlite:PATH", "sqlite::memory:" or "postgresql://...". Creates or
/// upgrades the schema. Throws std::runtime_error with a readable reason.
std::unique_ptr<Store> OpenStore(const std::string& url);

}  // namespace server
