// The ad service's listeners and the way notifications reach them. Each
// notification is posted to the main-thread queue and goes, when the queue
// drains, to the listeners registered at that moment: one removed meanwhile
// (a destroyed behaviour) is never called, and a set destroyed before the
// drain delivers nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/main_thread_queue.h"
#include "framework/services/ad_listener.h"

namespace fw {

class AdListenerSet {
 public:
  explicit AdListenerSet(MainThreadQueue& queue);
  AdListenerSet(const AdListenerSet&) = delete;
  AdListenerSet& operator=(const AdListenerSet&) = delete;

  // Main thread only.
  /// False when it was already there (nothing changes).
  bool Add(AdListener& listener);
  /// False when it was not there.
  bool Remove(AdListener& listener);
  bool Contains(const AdListener& listener) const;
  std::size_t size() const { return state_->listeners.size(); }

  // Any thread: only the queue is touched here.
  void PostReady(std::string placementId);
  /// The same for an identifier that lives as long as this set (an owner's
  /// loaded placement): nothing is copied, so nothing is allocated.
  void PostReadyOwned(const std::string& placementId);
  void PostError(std::string message);
  void PostShowStarted(std::string placementId);
  void PostShowFinished(std::string placementId, ShowResult result);

 private:
  struct State {
    std::vector<AdListener*> listeners;  // registration order, no duplicates
    std::vector<AdListener*> delivering;  // a drain's snapshot, kept for its room
  };
  template <class Notify>
  void Post(Notify notify);

  MainThreadQueue& queue_;
  std::shared_ptr<State> state_;  // queued tasks hold it weakly
};

}  // namespace fw
