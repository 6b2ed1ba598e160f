#include "server/top_cache.h"

#include <algorithm>

namespace server {

TopCache::TopCache(Store& store, int depth, std::chrono::milliseconds ttl, std::size_t max_boards)
    : store_(store), depth_(depth), ttl_(ttl), max_boards_(max_boards) {}

std::shared_ptr<TopCache::Board> TopCache::FindOrAdd(const std::string& statistic) {
  std::lock_guard lock(mutex_);
  auto it = boards_.find(statistic);
  if (it != boards_.end()) return it->second;
  if (boards_.size() >= max_boards_) return nullptr;  // anyone may name a statistic; memory stays bounded
  auto board = std::make_shared<Board>();
  boards_.emplace(statistic, board);
  return board;
}

std::vector<BoardEntry> TopCache::Get(const std::string& statistic, int start, int max) {
  std::shared_ptr<Board> board;
  // Written so that no sum of request values can overflow.
  if (start >= 0 && max >= 0 && start < depth_ && max <= depth_ - start) board = FindOrAdd(statistic);
  if (!board) return store_.Top(statistic, start, max);

  auto fresh = [&](const std::shared_ptr<const Snapshot>& s) { return s && Clock::now() - s->loaded_at < ttl_; };
  std::shared_ptr<const Snapshot> snap;
  {
    std::lock_guard lock(mutex_);
    snap = board->current;
  }
  if (!fresh(snap)) {
    std::lock_guard reload(board->reload);
    std::uint64_t version;
    {
      std::lock_guard lock(mutex_);
      snap = board->current;  // another reader may have reloaded meanwhile
      version = board->version;
    }
    if (!fresh(snap)) {
      auto loaded = std::make_shared<Snapshot>();
      loaded->entries = store_.Top(statistic, 0, depth_);
      loaded->loaded_at = Clock::now();
      snap = loaded;
      std::lock_guard lock(mutex_);
      // A commit that landed during the query invalidated it; this answer is
      // still correct for this reader, but is not kept.
      if (board->version == version) board->current = loaded;
    }
  }
  std::vector<BoardEntry> out;
  const auto& e = snap->entries;
  const std::size_t end = std::min(e.size(), static_cast<std::size_t>(start) + static_cast<std::size_t>(max));
  for (std::size_t i = static_cast<std::size_t>(start); i < end; ++i) out.push_back(e[i]);
  return out;
}

bool TopCache::InMemory(const std::string& statistic, int start, int max) {
  if (!(start >= 0 && max >= 0 && start < depth_ && max <= depth_ - start)) return false;
  std::lock_guard lock(mutex_);
  auto it = boards_.find(statistic);
  if (it == boards_.end() || !it->second->current) return false;
  return Clock::now() - it->second->current->loaded_at < ttl_;
}

void TopCache::InvalidateLocked(Board& board) {
  board.current.reset();
  ++board.version;
}

void TopCache::OnScoresCommitted(const std::vector<ScoreWrite>& writes) {
  std::lock_guard lock(mutex_);
  for (const auto& w : writes) {
    auto it = boards_.find(w.statistic);
    if (it == boards_.end() || !it->second->current) continue;
    const auto& entries = it->second->current->entries;
    // Only a value that beats the last cached one, or a player already on the
    // board, can change what the board shows.
    const bool changes = static_cast<int>(entries.size()) < depth_ || w.value > entries.back().value ||
                         std::any_of(entries.begin(), entries.end(),
                                     [&](const BoardEntry& e) { return e.player_id == w.player_id; });
    if (changes) InvalidateLocked(*it->second);
  }
}

void TopCache::OnDisplayNameChanged(const std::string& player_id) {
  std::lock_guard lock(mutex_);
  for (auto& [name, board] : boards_) {
    if (!board->current) continue;
    const auto& entries = board->current->entries;
    if (std::any_of(entries.begin(), entries.end(), [&](const BoardEntry& e) { return e.player_id == player_id; }))
      InvalidateLocked(*board);
  }
}

}  // namespace server
