// A sound clip in memory: mono, signed 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct ClipData {
  std::string name;
  int sampleRate = 44100;            ///< samples per second
  std::vector<std::int16_t> samples;  ///< mono; empty for an unknown clip
  bool loops = false;                ///< made to repeat: its last sample runs on into its first

  bool Empty() const { return samples.empty(); }
  /// Length in seconds; 0 for an empty clip.
  double DurationSeconds() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

}  // namespace fw
