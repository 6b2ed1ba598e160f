// A token bucket per client key (the peer address): `rate` requests per
// second with bursts of up to `burst`. Memory stays bounded: buckets that
// have refilled completely are forgotten when the table grows large.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  /// `rate` 0 turns the limit off.
  RateLimiter(double rate, double burst);

  /// True when the request may go ahead; takes one token.
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());
  bool enabled() const { return rate_ > 0; }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kMaxKeysPerShard = 4096;

  double rate_;
  double burst_;
  std::array<Shard, kShards> shards_;
};

}  // namespace server
