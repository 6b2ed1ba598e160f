// How the service checks a score before it reaches a board: by playing the
// run's replay again. The service core owns this interface and knows nothing
// of the game; the program that links the game's simulation in supplies the
// implementation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace server {

struct ScoreClaim {
  std::string player_id;
  std::string statistic;
  std::int64_t value = 0;
};

struct Verdict {
  enum class Kind {
    kVerified,  // the replay reproduces the score
    kRefused,   // it does not, or is not a plausible run: `reason` says why
    kTooLarge,  // over the size or game-time cap
  };
  Kind kind = Kind::kRefused;
  std::string reason;
  /// For a verified run: the run itself (its seeds, frame times and input) in
  /// a canonical byte form, the same however its file was compressed or
  /// framed. The service keeps a digest of it: one run belongs to one player.
  std::string run = {};
};

class ScoreVerifier {
 public:
  virtual ~ScoreVerifier() = default;
  /// Plays `replay` (bytes from anyone) and judges `claim`. Thread-safe: the
  /// service calls it from several workers at once.
  virtual Verdict Verify(std::string_view replay, const ScoreClaim& claim) = 0;
};

/// The verifier of the program that links the game's simulation in; the
/// kestrumble-server executable defines it.
std::unique_ptr<ScoreVerifier> CreateGameScoreVerifier();

}  // namespace server
