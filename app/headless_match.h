// A headless run of a live match, one frame at a time: the desktop plays it
// straight through, the page in slices between its animation frames.
#pragma once

#include <cstdint>

#include "app/options.h"

namespace app {

class GameWorld;

class HeadlessMatch {
 public:
  /// `world` has started; both must outlive the match. With `waitForServices`
  /// each frame first waits for the board's answers, so a run is the same
  /// however fast the board is; a page cannot wait (answers come only between
  /// its callbacks) and plays against a board that never answers instead.
  HeadlessMatch(GameWorld& world, const Options& options, bool waitForServices = true);
  /// Plays one frame; false (playing nothing) once the run is over.
  bool Step();
  std::uint64_t frames() const { return frame_; }

 private:
  GameWorld& world_;
  double seconds_;
  double dt_;
  bool countFrames_;
  bool waitForServices_;
  std::uint64_t frameLimit_;
  std::uint64_t frame_ = 0;
  double played_ = 0.0;
  bool over_ = false;
};

}  // namespace app
