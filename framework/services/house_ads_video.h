// One showing of a rewarded house video: how far it has played, when the skip
// button is offered and when the close button ends it. Time is real time the
// app passes in, so the video plays while the scene is suspended.
#pragma once

#include <string>

namespace fw {

class HouseAdsVideo {
 public:
  /// Frame times do not add up exactly; this close to a mark counts as there.
  static constexpr double kTimeTolerance = 1e-9;

  HouseAdsVideo(std::string placementId, double lengthSeconds, double skipAfterSeconds);

  /// Ignores negative or non-finite steps; stops at the end.
  void Advance(double realSeconds);

  const std::string& placementId() const { return placementId_; }
  double elapsed() const { return elapsed_; }
  double length() const { return length_; }
  /// Played to its end: the close button is up and the skip button gone.
  bool ended() const { return elapsed_ + kTimeTolerance >= length_; }
  /// The skip button is up: past the skip point and not yet at the end.
  bool canSkip() const { return elapsed_ + kTimeTolerance >= skipAfter_ && !ended(); }
  /// Whole seconds left to the end, rounded up (the countdown shown).
  int secondsLeft() const;

 private:
  std::string placementId_;
  double length_;
  double skipAfter_;
  double elapsed_ = 0.0;
};

}  // namespace fw
