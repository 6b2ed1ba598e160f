// The game's side of score verification: plays a replay with the game's own
// simulation (no window, no sound, no drawing) and judges a claimed score by
// what the run really scored. Each call builds a world of its own, so calls
// on different threads run side by side.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/replay/replay_reader.h"
#include "framework/runtime/clock.h"
#include "server/score_verifier.h"

namespace app {

struct ReplayVerifierLimits {
  fw::ReplayLimits bytes;               // size caps while reading
  double maxGameSeconds = 30 * 60.0;    // far beyond the eight-minute ramp and a few restarts
  double minFrameSeconds = fw::Clock::kMinFrameSeconds;  // faster frames than this are no real display's
  double maxFrameSeconds = 1.0;         // the engine plays at most a quarter of a second of any frame
};

class GameReplayVerifier : public server::ScoreVerifier {
 public:
  explicit GameReplayVerifier(std::filesystem::path assetsDir, ReplayVerifierLimits limits = {});
  server::Verdict Verify(std::string_view replay, const server::ScoreClaim& claim) override;
  const std::string& simulationDigest() const { return digest_; }

 private:
  std::filesystem::path assetsDir_;
  ReplayVerifierLimits limits_;
  std::string digest_;
};

/// The run itself up to `lastFrame` (its last game over) in canonical bytes:
/// its seeds, frame times and input, whatever its header, its file's
/// compression or what follows that frame.
std::string RunContent(const fw::Replay& replay, std::uint64_t lastFrame);

/// What a replay's run looks like to a referee before it is played: empty
/// when plausible, else why not.
std::string ImplausibleRun(const fw::Replay& replay, const ReplayVerifierLimits& limits);

}  // namespace app
