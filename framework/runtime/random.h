// A seedable source of uniform random numbers. Each instance owns its state,
// so two sources with the same seed give the same sequence on every platform.
#pragma once

#include <cstdint>

namespace fw {

class Random {
 public:
  explicit Random(std::uint64_t seed);

  /// Uniform in [minInclusive, maxExclusive), without modulo bias.
  /// An empty range (maxExclusive <= minInclusive) returns minInclusive.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform in [0, 1): 24 random bits, so every result is an exact float.
  float Value();
  /// The raw 64-bit stream (xoshiro256**).
  std::uint64_t NextU64();

  /// The whole state: a replay records it at each match and restores it to play the match again.
  void State(std::uint64_t out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = state_[i];
  }
  void SetState(const std::uint64_t in[4]) {
    for (int i = 0; i < 4; ++i) state_[i] = in[i];
  }

 private:
  std::uint64_t state_[4];
};

}  // namespace fw
