#include "server/rate_limiter.h"

#include <algorithm>
#include <functional>

namespace server {

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(1.0, burst)) {}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  if (rate_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
  std::lock_guard lock(shard.mutex);
  auto refill = [&](Bucket& b) {
    const double seconds = std::chrono::duration<double>(now - b.updated).count();
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * rate_);
    b.updated = now;
  };
  auto it = shard.buckets.find(key);
  if (it == shard.buckets.end()) {
    if (shard.buckets.size() >= kMaxKeysPerShard) {
      // Full buckets hold no information: dropping them changes no answer.
      for (auto i = shard.buckets.begin(); i != shard.buckets.end();) {
        refill(i->second);
        i = i->second.tokens >= burst_ ? shard.buckets.erase(i) : std::next(i);
      }
    }
    it = shard.buckets.emplace(key, Bucket{burst_, now}).first;
  }
  refill(it->second);
  if (it->second.tokens < 1.0) return false;
  it->second.tokens -= 1.0;
  return true;
}

}  // namespace server
