/*
 * Runs the house ads as a small state machine driven by frame time. Initialize only arms a
 * countdown; Advance finishes it, then loads the slots and plays the video. Show uses up a ready
 * slot and creates video_, and PressSkip or PressClose ends it through EndVideo, which sends the
 * slot back to loading. Outcomes and errors are posted through listeners_, so callers learn of
 * them later, not from a return value.
 */
#include "framework/services/house_ads_service.h"

#include <cmath>

#include "framework/runtime/engine.h"

namespace fw {
namespace {
// Frame times (0.02 s) do not add up exactly; a timer this close to zero is done.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

HouseAdsService::HouseAdsService(Engine& engine, HouseAdsConfig config)
    : engine_(engine), config_(std::move(config)), listeners_(engine.mainThread()) {
  // config_ is not touched again, so pointers into its placements stay valid.
  slots_.reserve(config_.placements.size());
  for (const auto& p : config_.placements) slots_.push_back(Slot{&p});
}

bool HouseAdsService::IsValidGameId(const std::string& gameId) {
  if (gameId.size() != 7) return false;
  for (char c : gameId)
    if (c < '0' || c > '9') return false;
  return true;
}

void HouseAdsService::Initialize(const std::string& gameId, bool testMode) {
  // Checked before the state, so a malformed id gets its error even when the service is already
  // initialised.
  if (!IsValidGameId(gameId)) {
    listeners_.PostError("game id '" + gameId + "' refused: it must be seven decimal digits");
    return;
  }
  if (init_ != Init::None) {
    // Several behaviours initialise on every scene load; only a different
    // identifier is worth a word.
    if (gameId != gameId_)
      listeners_.PostError("already initialised with game id '" + gameId_ + "'; '" + gameId + "' ignored");
    return;
  }
  gameId_ = gameId;
  testMode_ = testMode;
  // Even an initSeconds of 0 stays Pending until the next Advance() call.
  init_ = Init::Pending;
  initLeft_ = config_.initSeconds;
}

HouseAdsService::Slot* HouseAdsService::FindSlot(const std::string& id) {
  for (auto& s : slots_)
    if (s.placement->id == id) return &s;
  return nullptr;
}

const HouseAdsService::Slot* HouseAdsService::FindSlot(const std::string& id) const {
  // The cast picks the non-const overload, which changes nothing itself; without it this function
  // would call itself forever.
  return const_cast<HouseAdsService*>(this)->FindSlot(id);
}

bool HouseAdsService::IsReady(const std::string& placementId) const {
  const Slot* slot = FindSlot(placementId);
  return IsInitialized() && slot && slot->ready;
}

// Serves the first load and each reload. While a placement's video is up both flags are false, so
// Advance() passes over its slot until EndVideo() calls this.
void HouseAdsService::StartLoading(Slot& slot, double seconds) {
  slot.ready = false;
  slot.loading = true;
  slot.loadLeft = seconds;
}

// With initSeconds 0.75 and frames of 0.02, the 38th call (0.76) completes initialisation; the
// 0.01 left over is dropped, and a loadSeconds of 0.2 then takes ten more frames.
void HouseAdsService::Advance(double realSeconds) {
  // A NaN would stick in every running timer. Zero is let through, so timers of zero length can
  // still complete.
  if (!std::isfinite(realSeconds) || realSeconds < 0.0) return;
  if (init_ == Init::Pending) {
    initLeft_ -= realSeconds;
    if (initLeft_ > kTimeTolerance) return;
    init_ = Init::Done;
    for (auto& slot : slots_) StartLoading(slot, slot.placement->loadSeconds);
    realSeconds = 0.0;  // loading starts now; a zero load time completes below
  }
  if (init_ != Init::Done) return;
  for (auto& slot : slots_) {
    if (!slot.loading) continue;
    slot.loadLeft -= realSeconds;
    if (slot.loadLeft > kTimeTolerance) continue;
    slot.loading = false;
    slot.ready = true;
    listeners_.PostReadyOwned(slot.placement->id);  // config_ outlives listeners_
  }
  if (video_) video_->Advance(realSeconds);
}

// A refused show still gets a show-finished, so a listener waiting for the outcome is not left
// hanging. The error is posted first, and no show-started comes before them.
void HouseAdsService::Refuse(const std::string& placementId, const std::string& why) {
  listeners_.PostError("cannot show '" + placementId + "': " + why);
  listeners_.PostShowFinished(placementId, ShowResult::Failed);
}

void HouseAdsService::Show(const std::string& placementId) {
  Slot* slot = FindSlot(placementId);
  if (!slot) return Refuse(placementId, "no such placement");
  if (slot->placement->kind != PlacementKind::Rewarded) return Refuse(placementId, "not a rewarded placement");
  if (!IsInitialized()) return Refuse(placementId, "the service is not initialised");
  // Tested before readiness: asking again for the placement now playing reports the running video,
  // not a missing load.
  if (video_) return Refuse(placementId, "another video is showing");
  if (!slot->ready) return Refuse(placementId, "not loaded yet");

  slot->ready = false;  // this copy is used up; it loads again after the show
  video_.emplace(placementId, slot->placement->lengthSeconds, slot->placement->skipAfterSeconds);
  // The video covers the game as another screen would: the scene stops
  // until it ends.
  suspendedBefore_ = engine_.suspended();
  engine_.SetSuspended(true);
  listeners_.PostShowStarted(placementId);
}

// canSkip() turns false at the very mark where ended() turns true, so at any moment at most one of
// the two buttons works.
bool HouseAdsService::PressSkip() {
  if (!video_ || !video_->canSkip()) return false;
  EndVideo(ShowResult::Skipped);
  return true;
}

bool HouseAdsService::PressClose() {
  if (!video_ || !video_->ended()) return false;
  EndVideo(ShowResult::Finished);
  return true;
}

void HouseAdsService::EndVideo(ShowResult result) {
  // A copy, because placementId() returns a reference into the video that the next line destroys.
  const std::string id = video_->placementId();
  video_.reset();
  // Puts back the earlier state instead of plain false, so a scene that was already suspended
  // before the show stays suspended.
  engine_.SetSuspended(suspendedBefore_);
  if (Slot* slot = FindSlot(id)) StartLoading(*slot, slot->placement->reloadSeconds);
  listeners_.PostShowFinished(id, result);
}

void HouseAdsService::ShowBanner(const std::string& placementId) {
  const Slot* slot = FindSlot(placementId);
  if (!slot || slot->placement->kind != PlacementKind::Banner) {
    listeners_.PostError("cannot show banner '" + placementId + "': not a banner placement");
    return;
  }
  if (!IsInitialized()) {
    listeners_.PostError("cannot show banner '" + placementId + "': the service is not initialised");
    return;
  }
  // Readiness is not required here; banner() checks it on each call. A refused request returns
  // earlier and leaves the previous banner in place.
  bannerId_ = placementId;
}

const HousePlacement* HouseAdsService::banner() const {
  if (bannerId_.empty()) return nullptr;
  const Slot* slot = FindSlot(bannerId_);
  // Once loaded, a banner stays ready: Show() turns its kind away before touching the flag.
  return slot && slot->ready ? slot->placement : nullptr;
}

}  // namespace fw
