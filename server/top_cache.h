// The first entries of each leaderboard, kept in memory so that the common
// top-ten fetch needs no database round trip. A board is reloaded when a
// committed submission may change it, when a display name on it changes, and
// after `ttl` so that replicas see each other's submissions.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

class TopCache {
 public:
  /// `depth`: entries kept per board; `max_boards`: statistics cached at most.
  TopCache(Store& store, int depth, std::chrono::milliseconds ttl, std::size_t max_boards = 64);

  /// Entries [start, start + max) of the board; from memory when they lie within `depth`.
  std::vector<BoardEntry> Get(const std::string& statistic, int start, int max);
  /// True when Get(statistic, start, max) would answer from memory right now,
  /// without the database: the caller may then serve it without a worker.
  bool InMemory(const std::string& statistic, int start, int max);
  void OnScoresCommitted(const std::vector<ScoreWrite>& writes);
  void OnDisplayNameChanged(const std::string& player_id);

 private:
  using Clock = std::chrono::steady_clock;
  struct Snapshot {
    std::vector<BoardEntry> entries;
    Clock::time_point loaded_at;
  };
  struct Board {
    std::mutex reload;                       // one reload at a time per board
    std::shared_ptr<const Snapshot> current;  // guarded by TopCache::mutex_
    std::uint64_t version = 0;                // bumped on every invalidation; guarded by mutex_
  };
  std::shared_ptr<Board> FindOrAdd(const std::string& statistic);
  void InvalidateLocked(Board& board);

  Store& store_;
  const int depth_;
  const std::chrono::milliseconds ttl_;
  const std::size_t max_boards_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Board>, std::less<>> boards_;
};

}  // namespace server
