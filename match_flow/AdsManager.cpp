#include "match_flow/AdsManager.h"

#include <algorithm>

#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/services/ad_service.h"
#include "match_flow/creditsManager.h"

void AdsManager::Describe(fw::FieldVisitor& f) {
  f.Field("gameId", gameId);
  f.Field("aviso", aviso);
  f.Field("Menu", Menu);
  f.Field("textoNormal", textoNormal);
  f.Action("ShowRewardedVideo", [this] { ShowRewardedVideo(); });
  f.Action("IniciarAdvertisement", [this] { IniciarAdvertisement(); });
  f.Action("MostrarAnuncioReset", [this] { MostrarAnuncioReset(); });
  f.Action("ShowRewardedVideoReset", [this] { ShowRewardedVideoReset(); });
}

void AdsManager::OnCreate() {
  if (_instance && _instance.get() != this) {
    // A second live copy is not destroyed: it is kept across loads. Only one
    // is ever so kept, or every load of a scene with a spare copy would leave
    // one more behind.
    if (!_survivor) {
      engine().KeepAcrossLoads(gameObject());
      _survivor = fw::Handle<AdsManager>(this);
    }
    return;
  }
  _instance = fw::Handle<AdsManager>(this);
}

void AdsManager::OnFirstTick() {
  IniciarAdvertisement();
  if (aviso) aviso->SetActive(false);
}

void AdsManager::OnDestroyed() {
  if (!listening_) return;
  listening_ = false;
  std::erase(listeningCopies_, this);
  if (engine().hasAds()) engine().ads().RemoveListener(*this);
}

void AdsManager::Listen() {
  if (!engine().hasAds()) return;
  engine().ads().AddListener(*this);  // a set: a second add delivers nothing twice
  if (!listening_) {
    listening_ = true;
    listeningCopies_.push_back(this);
  }
}

void AdsManager::IniciarAdvertisement() {
  Listen();
  if (engine().hasAds()) engine().ads().Initialize(gameId, /*testMode=*/false);
}

void AdsManager::ShowRewardedVideo() {
  if (engine().hasAds() && engine().ads().IsReady(myPlacementId)) {
    engine().ads().Show(myPlacementId);
    return;
  }
  if (Menu) {
    if (textoNormal) textoNormal->SetActive(false);
    if (aviso) aviso->SetActive(true);
    StartRoutine(_quitarAviso_());
  } else {
    if (aviso) aviso->SetActive(true);
    StartRoutine(_quitarAviso());
  }
  engine().log().Write(kNotReadyLog);
}

// Each request runs its own timer and none is stopped: the notice goes five
// seconds after the earliest request still pending, even if a later one
// showed it again.
fw::Routine AdsManager::_quitarAviso() {
  co_await fw::WaitSeconds{kNoticeSeconds};
  if (aviso) aviso->SetActive(false);
}

fw::Routine AdsManager::_quitarAviso_() {
  co_await fw::WaitSeconds{kNoticeSeconds};
  if (textoNormal) textoNormal->SetActive(true);
  if (aviso) aviso->SetActive(false);
}

bool AdsManager::PaysCredits() const {
  if (!listening_) return false;
  AdsManager* main = _instance.get();
  if (main && main->listening_) return main == this;
  return !listeningCopies_.empty() && listeningCopies_.front() == this;
}

void AdsManager::OnAdsReady(const std::string&) {}
void AdsManager::OnAdsError(const std::string&) {}
void AdsManager::OnAdsShowStarted(const std::string&) {}

void AdsManager::OnAdsShowFinished(const std::string&, fw::ShowResult result) {
  switch (result) {
    case fw::ShowResult::Finished:
    case fw::ShowResult::Skipped:
    case fw::ShowResult::Failed:
      break;
    default:
      return;
  }
  // Every listening copy hears the same notification; exactly one pays.
  if (!PaysCredits()) return;
  if (creditsManager* credits = creditsManager::Instance()) {
    credits->CargarCreditos(1);
  } else {
    engine().log().Write("No hay creditsManager en la escena: el crédito del video no se ha guardado");
  }
}
