#include "framework/services/ad_listener_set.h"

#include <algorithm>

namespace fw {

AdListenerSet::AdListenerSet(MainThreadQueue& queue) : queue_(queue), state_(std::make_shared<State>()) {}

bool AdListenerSet::Add(AdListener& listener) {
  if (Contains(listener)) return false;
  state_->listeners.push_back(&listener);
  // Listeners register while a scene loads; the drain's snapshot then never grows.
  state_->delivering.reserve(state_->listeners.capacity());
  return true;
}

bool AdListenerSet::Remove(AdListener& listener) {
  return std::erase(state_->listeners, &listener) > 0;
}

bool AdListenerSet::Contains(const AdListener& listener) const {
  const auto& all = state_->listeners;
  return std::find(all.begin(), all.end(), &listener) != all.end();
}

template <class Notify>
void AdListenerSet::Post(Notify notify) {
  std::weak_ptr<State> weak = state_;
  queue_.Post([weak, notify = std::move(notify)] {
    const auto state = weak.lock();
    if (!state) return;
    // A handler may add or remove listeners: walk a snapshot, and skip any
    // that an earlier handler removed. Drains run one task at a time, so one
    // snapshot vector serves them all.
    std::vector<AdListener*>& snapshot = state->delivering;
    snapshot.assign(state->listeners.begin(), state->listeners.end());
    for (AdListener* listener : snapshot) {
      const auto& now = state->listeners;
      if (std::find(now.begin(), now.end(), listener) != now.end()) notify(*listener);
    }
    snapshot.clear();
  });
}

void AdListenerSet::PostReady(std::string placementId) {
  Post([id = std::move(placementId)](AdListener& l) { l.OnAdsReady(id); });
}

void AdListenerSet::PostReadyOwned(const std::string& placementId) {
  // No copy of the text: the owner keeps it as long as this set lives, and a
  // task that outlives the set delivers nothing.
  Post([id = &placementId](AdListener& l) { l.OnAdsReady(*id); });
}

void AdListenerSet::PostError(std::string message) {
  Post([text = std::move(message)](AdListener& l) { l.OnAdsError(text); });
}

void AdListenerSet::PostShowStarted(std::string placementId) {
  Post([id = std::move(placementId)](AdListener& l) { l.OnAdsShowStarted(id); });
}

void AdListenerSet::PostShowFinished(std::string placementId, ShowResult result) {
  Post([id = std::move(placementId), result](AdListener& l) { l.OnAdsShowFinished(id, result); });
}

}  // namespace fw
