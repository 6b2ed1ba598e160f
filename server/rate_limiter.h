// A token bucket per client key (the peer address): `rate` requests per
// second with bursts of up to `burst`. Memory stays bounded however many
// addresses come: a bucket left alone for its refill time (burst / rate) is
// full again, holds nothing worth keeping and is forgotten at the next sweep;
// and a table that still outgrows its cap within one refill time drops its
// stalest buckets (those clients start again from a full bucket).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kDefaultMaxKeys = 64 * 1024;

  /// `rate` 0 turns the limit off. `max_keys` caps the buckets held at once.
  RateLimiter(double rate, double burst, std::size_t max_keys = kDefaultMaxKeys);

  /// True when the request may go ahead; takes one token.
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());
  bool enabled() const { return rate_ > 0; }
  /// Buckets held now, over every shard.
  std::size_t size() const;

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    Clock::time_point next_sweep{};
  };
  void Sweep(Shard& shard, Clock::time_point now) const;
  void DropStalest(Shard& shard) const;

  double rate_;
  double burst_;
  Clock::duration refill_time_;  // an untouched bucket is full again after this
  std::size_t max_per_shard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace server
