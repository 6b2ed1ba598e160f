/*
 * Keeps the playback clock between 0 and the video's length, which the button states and the
 * countdown are worked out from.
 */
#include "framework/services/house_ads_video.h"

#include <algorithm>
#include <cmath>

namespace fw {

// length_ is declared before skipAfter_, so it is already set and not negative when clamp uses it
// as upper bound.
HouseAdsVideo::HouseAdsVideo(std::string placementId, double lengthSeconds, double skipAfterSeconds)
    : placementId_(std::move(placementId)),
      length_(std::max(lengthSeconds, 0.0)),
      skipAfter_(std::clamp(skipAfterSeconds, 0.0, length_)) {}

void HouseAdsVideo::Advance(double realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds <= 0.0) return;
  elapsed_ = std::min(elapsed_ + realSeconds, length_);
}

int HouseAdsVideo::secondsLeft() const {
  // With 4.0000000001 seconds left the tolerance gives 4, not 5.
  return static_cast<int>(std::ceil(length_ - elapsed_ - kTimeTolerance));
}

}  // namespace fw
