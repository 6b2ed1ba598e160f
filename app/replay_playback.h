// Plays a replay through a world: the recorded frame times drive the frames,
// the recorded input reaches the game at the place in the frame live input
// did, and nothing else does. At each recorded match the random source must be
// where the recording found it: if not, the run has diverged, and playback
// says at which frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/input/input_source.h"
#include "framework/replay/replay.h"

namespace app {

class GameWorld;

class ReplayPlayback : public fw::InputSource {
 public:
  ReplayPlayback(const fw::Replay& replay, GameWorld& world);

  /// Loads the replay's scene as the recording found it. False with a message when it cannot.
  bool Start(std::string& error);
  /// Plays the next recorded frame; false when the replay is over or has diverged.
  bool Step();

  void Poll(fw::Engine& engine, fw::InputState& state) override;

  /// The recorded time of the frame Step() plays next.
  double nextFrameSeconds() const;
  std::uint64_t framesPlayed() const { return played_; }
  std::uint64_t totalFrames() const { return total_; }
  bool finished() const { return played_ >= total_ || diverged_; }
  /// Set when playback no longer follows the recorded run: the frame and why.
  const std::optional<std::string>& divergence() const { return divergence_; }
  const fw::Replay& replay() const { return replay_; }

 private:
  const fw::Replay& replay_;
  GameWorld& world_;
  std::size_t next_ = 0;          // the next record to read
  std::uint64_t leftInRun_ = 0;   // frames still to play of the current Frame record
  double runDt_ = 0.0;
  std::vector<const fw::InputEvent*> pending_;  // the input of the frame being played
  std::uint64_t played_ = 0;
  std::uint64_t total_ = 0;
  bool diverged_ = false;
  std::optional<std::string> divergence_;
};

/// Reads a replay to watch: a cut-off one (a crashed run) plays as far as it
/// goes, with a note on stderr; nullopt with `error` when nothing can be played.
std::optional<fw::Replay> LoadReplayForPlayback(const std::filesystem::path& file, std::string& error);

/// The same for a replay's bytes (one fetched from a board), named `source` in messages.
std::optional<fw::Replay> LoadReplayForPlayback(const std::vector<std::uint8_t>& bytes, const std::string& source,
                                                std::string& error);

/// Why the world cannot play this replay (another simulation), or empty.
std::string ReplayRefusal(const fw::Replay& replay, const std::string& simulationDigest);

/// A replay to watch, read and checked against the simulation in `assets`
/// (as the world will find it): the replay, or the message why it cannot play.
struct WatchableReplay {
  std::optional<fw::Replay> replay;
  std::string error;
};
WatchableReplay LoadWatchableReplay(const std::filesystem::path& file,
                                    const std::optional<std::filesystem::path>& assets);
WatchableReplay LoadWatchableReplay(const std::vector<std::uint8_t>& bytes, const std::string& source,
                                    const std::optional<std::filesystem::path>& assets);

}  // namespace app
