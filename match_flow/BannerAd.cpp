#include "match_flow/BannerAd.h"

#include "framework/runtime/engine.h"
#include "framework/services/ad_service.h"

void BannerAd::Describe(fw::FieldVisitor& f) {
  f.Field("gameId", gameId);
  f.Field("surfacingId", surfacingId);
}

void BannerAd::OnFirstTick() {
  if (!engine().hasAds()) return;  // a build without ads shows no banner
  engine().ads().Initialize(gameId, /*testMode=*/false);
  StartRoutine(ShowBannerWhenInitialized());
}

// A service that never initialises (a refused identifier) keeps this polling
// for as long as the scene lives; that costs one question per half second.
fw::Routine BannerAd::ShowBannerWhenInitialized() {
  while (!engine().hasAds() || !engine().ads().IsInitialized()) co_await fw::WaitSeconds{kPollSeconds};
  engine().ads().SetBannerPosition(fw::BannerPosition::BottomCenter);
  engine().ads().ShowBanner(surfacingId);
}
