#include "server/rate_limiter.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace server {

RateLimiter::RateLimiter(double rate, double burst, std::size_t max_keys)
    : rate_(rate),
      burst_(std::max(1.0, burst)),
      refill_time_(rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(burst_ / rate))
                            : Clock::duration::zero()),
      max_per_shard_(std::max<std::size_t>(1, max_keys / kShards)) {}

std::size_t RateLimiter::size() const {
  std::size_t n = 0;
  for (const Shard& s : shards_) {
    std::lock_guard lock(s.mutex);
    n += s.buckets.size();
  }
  return n;
}

void RateLimiter::Sweep(Shard& shard, Clock::time_point now) const {
  // Idle for its refill time means full: dropping it changes no answer.
  std::erase_if(shard.buckets, [&](const auto& entry) { return now - entry.second.updated >= refill_time_; });
  shard.next_sweep = now + refill_time_;
}

void RateLimiter::DropStalest(Shard& shard) const {
  // Down to three quarters of the cap, so the next drop is that many new keys
  // away and the cost stays proportional to the keys added.
  const std::size_t keep = max_per_shard_ - max_per_shard_ / 4;
  if (shard.buckets.size() <= keep) return;
  std::vector<Clock::time_point> times;
  times.reserve(shard.buckets.size());
  for (const auto& [key, b] : shard.buckets) times.push_back(b.updated);
  const auto cut = times.begin() + static_cast<std::ptrdiff_t>(times.size() - keep);
  std::nth_element(times.begin(), cut, times.end());
  const Clock::time_point oldest_kept = *cut;
  std::size_t to_drop = shard.buckets.size() - keep;
  for (auto i = shard.buckets.begin(); i != shard.buckets.end() && to_drop > 0;) {
    if (i->second.updated < oldest_kept) {
      i = shard.buckets.erase(i);
      --to_drop;
    } else {
      ++i;
    }
  }
  // Ties at the cut: drop any of them until the shard is down to size.
  for (auto i = shard.buckets.begin(); i != shard.buckets.end() && to_drop > 0; --to_drop)
    i = shard.buckets.erase(i);
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  if (rate_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
  std::lock_guard lock(shard.mutex);
  if (now >= shard.next_sweep) Sweep(shard, now);
  auto it = shard.buckets.find(key);
  if (it == shard.buckets.end()) {
    if (shard.buckets.size() >= max_per_shard_) DropStalest(shard);
    it = shard.buckets.emplace(key, Bucket{burst_, now}).first;
  }
  Bucket& b = it->second;
  const double seconds = std::chrono::duration<double>(now - b.updated).count();
  b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * rate_);
  b.updated = now;
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace server
