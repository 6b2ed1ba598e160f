// Our own ad provider: house promotions of the game, no ad network. Its clock
// is real frame time given to Advance() (the overlay passes it on every
// frame, also while the scene is suspended), so it behaves the same headless
// and in a window. Every notification goes through the engine's main-thread
// queue.
//
// Life of a rewarded placement: not ready until the service is initialised
// and the placement has loaded (loadSeconds); Show() covers the window with
// the promotion and suspends the scene; skip or close ends it, the scene
// resumes, show-finished is posted and the placement loads again
// (reloadSeconds), not ready meanwhile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/services/ad_listener_set.h"
#include "framework/services/ad_service.h"
#include "framework/services/house_ads_config.h"
#include "framework/services/house_ads_video.h"

namespace fw {

class Engine;

class HouseAdsService : public AdService {
 public:
  /// Like every service the behaviours call, it must outlive the engine's
  /// scene: tear the engine down first (its AdsManager copies unregister on
  /// the way out), or unset it there with engine.SetAds(nullptr). The
  /// destructor does not touch the engine.
  HouseAdsService(Engine& engine, HouseAdsConfig config);
  ~HouseAdsService() override = default;
  HouseAdsService(const HouseAdsService&) = delete;
  HouseAdsService& operator=(const HouseAdsService&) = delete;

  /// Seven decimal digits, nothing else.
  static bool IsValidGameId(const std::string& gameId);

  // AdService
  void AddListener(AdListener& listener) override { listeners_.Add(listener); }
  void RemoveListener(AdListener& listener) override { listeners_.Remove(listener); }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return init_ == Init::Done; }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  void SetBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
  void ShowBanner(const std::string& placementId) override;

  /// Real seconds since the last call: initialisation, loading and the video.
  void Advance(double realSeconds);

  /// Ends the video as skipped; false (nothing happens) unless skip is offered.
  bool PressSkip();
  /// Ends the video as finished; false unless it has played to its end.
  bool PressClose();

  /// The video on screen, or nullptr.
  const HouseAdsVideo* video() const { return video_ ? &*video_ : nullptr; }
  /// The banner placement on screen, or nullptr while none is shown.
  const HousePlacement* banner() const;
  BannerPosition bannerPosition() const { return bannerPosition_; }
  bool testMode() const { return testMode_; }
  const std::string& gameId() const { return gameId_; }
  const AdListenerSet& listeners() const { return listeners_; }
  const HouseAdsConfig& config() const { return config_; }

 private:
  enum class Init { None, Pending, Done };
  struct Slot {
    const HousePlacement* placement;
    bool ready = false;
    bool loading = false;
    double loadLeft = 0.0;  // seconds until loaded, while loading
  };
  Slot* FindSlot(const std::string& id);
  const Slot* FindSlot(const std::string& id) const;
  void StartLoading(Slot& slot, double seconds);
  void Refuse(const std::string& placementId, const std::string& why);
  void EndVideo(ShowResult result);

  Engine& engine_;
  HouseAdsConfig config_;
  AdListenerSet listeners_;
  std::vector<Slot> slots_;  // one per placement, in file order
  Init init_ = Init::None;
  double initLeft_ = 0.0;
  std::string gameId_;
  bool testMode_ = false;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::string bannerId_;  // requested banner; shown once loaded
  std::optional<HouseAdsVideo> video_;
  bool suspendedBefore_ = false;  // the engine's state when the video began
};

}  // namespace fw
