// Initialises the ad service and, as soon as it reports itself initialised,
// shows the banner at the bottom centre. The game never hides it.
#pragma once

#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/routine.h"

class BannerAd : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "BannerAd";
  /// Seconds between two questions to the service (scaled time: a pause holds it).
  static constexpr float kPollSeconds = 0.5f;

  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;
  void OnFirstTick() override;

  std::string gameId;                          ///< the same game identifier as AdsManager's
  std::string surfacingId = "Banner_Android";  ///< the banner placement

 private:
  fw::Routine ShowBannerWhenInitialized();
};
