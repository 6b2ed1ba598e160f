// A small world for the ad tests: the engine with an in-memory preference
// store, the real house-ads service (from the shipped placements file) with
// its overlay, and a loader over an assets folder. Frame() drives both
// clocks the way the app does: the overlay's real time, then the engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/scenes/component_registry.h"
#include "framework/scenes/scene_loader.h"
#include "framework/services/house_ads_config.h"
#include "framework/services/house_ads_service.h"
#include "framework/storage/preference_store.h"
#include "match_flow/AdsManager.h"
#include "match_flow/BannerAd.h"
#include "match_flow/creditsManager.h"
#include "match_flow/house_ads_overlay.h"
#include "match_flow/register_ads.h"

namespace ads_test {

inline constexpr const char* kGameId = "1234567";

inline fw::HouseAdsConfig ShippedConfig() {
  std::string error;
  auto config = fw::LoadHouseAdsConfig(KESTRUMBLE_SOURCE_DIR "/assets/ads/placements.json", error);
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

class AdsWorld {
 public:
  explicit AdsWorld(std::string assetsDir = KESTRUMBLE_SOURCE_DIR "/assets",
                    fw::HouseAdsConfig config = ShippedConfig())
      : prefs(fw::PreferenceStore::InMemory(log)),
        enginePtr(std::make_unique<fw::Engine>(log)),
        engine(*enginePtr),
        loader(engine, registry, assetsDir),
        service(engine, std::move(config)),
        overlay(service) {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { logLines.emplace_back(line); });
    RegisterAds(registry);
    registry.Register<creditsManager>();
    loader.SetVariable("AD_GAME_ID", kGameId);
    engine.SetSceneBuilder(&loader);
    engine.SetPrefs(prefs.get());
    engine.SetAds(&service);
    engine.AddSystem(&overlay);
  }
  /// As in the app: the scene goes first, while every service it calls is there.
  ~AdsWorld() { enginePtr.reset(); }

  /// Builds a scene text (it may include the real part files) and makes it live.
  void Load(const std::string& text) {
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    std::string error;
    ASSERT_TRUE(loader.BuildSceneFromText(text, "test.json", roots, error)) << error;
    for (auto& r : roots) engine.AddRoot(std::move(r));
  }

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
  fw::GameObject& Find(std::string_view path) {
    fw::GameObject* o = engine.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  int LogCount(std::string_view line) const {
    int n = 0;
    for (auto& l : logLines) n += l == line;
    return n;
  }

  std::vector<std::string> logLines;
  fw::DebugLog log;
  fw::ComponentRegistry registry;
  std::unique_ptr<fw::PreferenceStore> prefs;
  std::unique_ptr<fw::Engine> enginePtr;  // torn down first, by the destructor
  fw::Engine& engine;
  fw::SceneLoader loader;
  fw::HouseAdsService service;
  fw::HouseAdsOverlay overlay;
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
