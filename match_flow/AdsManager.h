// The rewarded video: a button asks for it, the ad service shows it, and the
// end of the show (finished, skipped or even failed) earns one credit. When
// no video is ready, the notice `aviso` shows for five seconds instead; in
// the menu (`Menu` true) it takes the place of `textoNormal` meanwhile.
//
// Copies: the first live copy is `_instance`; a copy created while another
// is live is kept across scene loads (at most one such survivor at a time, so
// they cannot pile up over loads). Every listening copy hears each
// show-finished, but only one of them pays the credit: `_instance` when it
// listens, else the copy that has listened longest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/routine.h"
#include "framework/services/ad_listener.h"

class AdsManager : public fw::Behaviour, public fw::AdListener {
 public:
  static constexpr std::string_view kTypeName = "AdsManager";
  static constexpr std::string_view kRewardedPlacement = "Interstitial_Android";
  static constexpr std::string_view kNotReadyLog =
      "¡El video recompensado no está listo en este momento! ¡Por favor, inténtelo de nuevo más tarde!";
  /// Seconds the not-ready notice stays up (scaled time: a pause holds it).
  static constexpr float kNoticeSeconds = 5.0f;

  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnDestroyed() override;

  // User-interface actions.
  void ShowRewardedVideo();
  /// Registers as a listener (once, however often pressed) and initialises the service.
  void IniciarAdvertisement();
  void MostrarAnuncioReset() { IniciarAdvertisement(); }
  void ShowRewardedVideoReset() { IniciarAdvertisement(); }

  // fw::AdListener
  void OnAdsReady(const std::string& placementId) override;
  void OnAdsError(const std::string& message) override;
  void OnAdsShowStarted(const std::string& placementId) override;
  void OnAdsShowFinished(const std::string& placementId, fw::ShowResult result) override;

  static AdsManager* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<AdsManager> _instance;

  // Scene fields, in declared order.
  std::string gameId;  ///< the ad service's game identifier, seven digits ("${AD_GAME_ID}" in the scenes)

 private:
  std::string myPlacementId{kRewardedPlacement};

 public:
  fw::Handle<fw::GameObject> aviso;        ///< the notice that no video is ready
  bool Menu = false;                       ///< the notice replaces textoNormal while shown
  fw::Handle<fw::GameObject> textoNormal;  ///< only touched when Menu is true

  const std::string& placementId() const { return myPlacementId; }
  bool listening() const { return listening_; }
  /// True for the one copy that pays the credit of a show's end.
  bool PaysCredits() const;

 private:
  void Listen();
  fw::Routine _quitarAviso();
  fw::Routine _quitarAviso_();

  bool listening_ = false;
  /// The one copy marked to survive scene loads, if any.
  static inline thread_local fw::Handle<AdsManager> _survivor;
  /// Copies registered with the service, oldest first.
  static inline thread_local std::vector<AdsManager*> listeningCopies_;
};
