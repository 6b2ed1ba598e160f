/*
 * Makes the two ad behaviours known to the registry the caller passes in.
 */
#include "match_flow/register_ads.h"

#include "match_flow/AdsManager.h"
#include "match_flow/BannerAd.h"

void RegisterAds(fw::ComponentRegistry& registry) {
  registry.Register<AdsManager>();
  registry.Register<BannerAd>();
}
