#pragma once
#include "framework/scenes/component_registry.h"
/// The ad behaviours scene data may name: AdsManager and BannerAd.
void RegisterAds(fw::ComponentRegistry& registry);
