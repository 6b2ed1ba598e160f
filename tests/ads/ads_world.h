// A small world for the ad tests: the shared engine world with the real
// house-ads service (from the shipped placements file) and its overlay.
// Frame() drives both clocks the way the app does: the overlay's real time,
// then the engine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/services/house_ads_config.h"
#include "framework/services/house_ads_service.h"
#include "match_flow/AdsManager.h"
#include "match_flow/BannerAd.h"
#include "match_flow/creditsManager.h"
#include "match_flow/house_ads_overlay.h"
#include "match_flow/register_ads.h"
#include "tests/support/engine_world.h"

namespace ads_test {

inline constexpr const char* kGameId = "1234567";

inline fw::HouseAdsConfig ShippedConfig() {
  std::string error;
  auto config = fw::LoadHouseAdsConfig(test_support::SourceAssets() / "ads/placements.json", error);
  EXPECT_TRUE(config.has_value()) << error;
  return config.value_or(fw::HouseAdsConfig{});
}

/// Records every notification it gets, as "ready:<id>", "error", "started:<id>", "finished:<id>:<result>".
class RecordingListener : public fw::AdListener {
 public:
  void OnAdsReady(const std::string& id) override { events.push_back("ready:" + id); }
  void OnAdsError(const std::string& message) override {
    events.push_back("error");
    errors.push_back(message);
  }
  void OnAdsShowStarted(const std::string& id) override { events.push_back("started:" + id); }
  void OnAdsShowFinished(const std::string& id, fw::ShowResult r) override {
    events.push_back("finished:" + id + ":" + std::string(fw::ToString(r)));
  }
  int Count(std::string_view prefix) const {
    int n = 0;
    for (auto& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> events;
  std::vector<std::string> errors;
};

// The ad services beyond the shared world. They take the engine, so they are
// made once it exists, and they are kept after it: the scene's teardown still
// calls them, as in the app.
struct AdsServices {
  std::unique_ptr<fw::HouseAdsService> servicePtr;
  std::unique_ptr<fw::HouseAdsOverlay> overlayPtr;
};

class AdsWorld : public AdsServices, public test_support::EngineWorld {
 public:
  explicit AdsWorld(const std::filesystem::path& assets = test_support::SourceAssets(),
                    fw::HouseAdsConfig config = ShippedConfig())
      : EngineWorld(assets), service(MakeService(std::move(config))), overlay(MakeOverlay()) {
    RegisterAds(registry);
    registry.Register<creditsManager>();
    loader.SetVariable("AD_GAME_ID", kGameId);
    engine.SetAds(&service);
    engine.AddSystem(&overlay);
  }

  /// Builds a scene text (it may include the real part files) and makes it live.
  void Load(const std::string& text) { LoadSceneOrFail(text); }

  void Frame(double dt = 0.02) {
    overlay.Advance(dt);
    engine.Frame(dt);
  }
  /// Whole frames of 0.02 s covering `seconds`.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / 0.02 + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }
  /// Runs until the rewarded placement is ready (bounded to ten seconds).
  bool RunUntilReady() {
    for (int i = 0; i < 500; ++i) {
      if (service.IsReady("Interstitial_Android")) return true;
      Frame();
    }
    return false;
  }

  int Credits() const { return prefs->GetInt("_credits"); }

  fw::HouseAdsService& service;
  fw::HouseAdsOverlay& overlay;

 private:
  fw::HouseAdsService& MakeService(fw::HouseAdsConfig config) {
    servicePtr = std::make_unique<fw::HouseAdsService>(engine, std::move(config));
    return *servicePtr;
  }
  fw::HouseAdsOverlay& MakeOverlay() {
    overlayPtr = std::make_unique<fw::HouseAdsOverlay>(*servicePtr);
    return *overlayPtr;
  }
};

/// The real match part with the objects it refers to, as the match-flow part will hold them.
inline std::string MatchSceneText() {
  return R"({"scene": "Juego", "include": ["juego_ads.json"], "objects": [
    {"name": "creditsManager", "components": [{"type": "creditsManager"}]},
    {"name": "Canvas", "children": [{"name": "GameOver", "children": [{"name": "AvisoVideo"}]}]}]})";
}

/// The real menu part with its notice and normal text.
inline std::string MenuSceneText() {
  return R"({"scene": "Menu", "include": ["menu_ads.json"], "objects": [
    {"name": "creditsManager", "components": [{"type": "creditsManager"}]},
    {"name": "MenuCanvas", "children": [{"name": "TextoNormal"}, {"name": "AvisoVideo"}]}]})";
}

}  // namespace ads_test
