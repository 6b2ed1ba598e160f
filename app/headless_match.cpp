#include "app/headless_match.h"

#include "app/game_world.h"

namespace app {
namespace {
// Without --seconds or --frames a headless run plays ten minutes of game time,
// longer than the whole difficulty ramp.
constexpr double kDefaultSeconds = 600.0;
// A run paused by its script must still end: real frames are bounded too.
constexpr double kPausedFramesFactor = 4.0;
}  // namespace

HeadlessMatch::HeadlessMatch(GameWorld& world, const Options& options, bool waitForServices)
    : world_(world),
      seconds_(options.seconds.value_or(kDefaultSeconds)),
      countFrames_(options.frames.has_value()),
      waitForServices_(waitForServices) {
  if (options.screenshotAt && !options.seconds && !options.frames) seconds_ = *options.screenshotAt + 2 * options.dt;
  frameLimit_ = options.frames ? *options.frames
                               : static_cast<std::uint64_t>(kPausedFramesFactor * seconds_ / options.dt) + 1;
  dt_ = options.dt;
}

bool HeadlessMatch::Step() {
  if (over_ || frame_ >= frameLimit_ || (!countFrames_ && played_ + 1e-9 >= seconds_)) {
    over_ = true;
    return false;
  }
  if (waitForServices_) world_.WaitForServices();
  world_.Frame(dt_);
  played_ += world_.engine().clock().scaledDeltaPrecise();
  ++frame_;
  if (world_.engine().quitRequested()) over_ = true;
  return !over_;
}

}  // namespace app
