// The behaviours one kind of tick (frame or physics) reaches, in creation
// order. Most behaviours of a scene keep the base class's empty tick, and most
// pooled objects wait switched off; the base tick marks its behaviour when it
// runs, and the list holds only unmarked behaviours that have started and are
// active, rebuilt when that may have changed, so a frame walks only the
// behaviours that do something on that tick. Calls and their order are those
// of a walk of every behaviour: only calls that did nothing are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/runtime/behaviour.h"

namespace fw {

/// What the engine's behaviour list has been through; a list built for an
/// older version is rebuilt.
struct BehaviourRoster {
  std::uint64_t version = 0;      // bumped when a behaviour is added, removed, started, or its object switched
  std::uint64_t removals = 0;     // bumped when behaviours are removed
  std::uint64_t activations = 0;  // bumped when an object is switched on
  std::uint64_t nextOrder = 0;  // the creation order the next behaviour gets
};

class TickList {
 public:
  /// `skips` is the flag the base tick sets on a behaviour that kept it.
  explicit TickList(bool Behaviour::*skips) : skips_(skips) {}

  /// Calls `tick` on every behaviour of `all` (the engine's list) that has
  /// started and is ticking, as a walk of `all` would, but for those known to
  /// keep the empty tick. Behaviours added while it runs have not started and
  /// would not tick anyway; one whose object a tick switches on ticks in the
  /// same run when it comes later in creation order, as in a walk.
  template <class Tick>
  void Run(const std::vector<Behaviour*>& all, const BehaviourRoster& roster, Tick tick) {
    if (stale_ || builtFor_ != roster.version) Rebuild(all, roster.version);
    std::size_t i = 0;
    while (i < items_.size()) {
      Behaviour* b = items_[i];
      if (!b->started_ || !b->ticking()) {
        ++i;
        continue;
      }
      const std::uint64_t removals = roster.removals;
      const std::uint64_t activations = roster.activations;
      const std::uint64_t order = b->order_;
      tick(*b);
      if (roster.removals != removals || roster.activations != activations) {
        // Behaviours were destroyed at once (this one among them, maybe) or
        // switched on: go on with those created after it, as they are now.
        Rebuild(all, roster.version);
        i = FirstAfter(order);
        continue;
      }
      if (b->*skips_) stale_ = true;  // left out from the next run on
      ++i;
    }
  }

 private:
  void Rebuild(const std::vector<Behaviour*>& all, std::uint64_t version) {
    items_.clear();
    items_.reserve(all.size());  // no allocation while the roster does not grow
    for (Behaviour* b : all)
      if (!(b->*skips_) && b->started_ && b->ticking()) items_.push_back(b);
    builtFor_ = version;
    stale_ = false;
  }

  std::size_t FirstAfter(std::uint64_t order) const {
    std::size_t i = 0;
    while (i < items_.size() && items_[i]->order_ <= order) ++i;
    return i;
  }

  bool Behaviour::*skips_;
  std::vector<Behaviour*> items_;
  std::uint64_t builtFor_ = 0;
  bool stale_ = true;
};

}  // namespace fw
