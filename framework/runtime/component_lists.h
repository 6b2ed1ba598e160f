// Per-class lists of the components in the live world, so that systems which
// look at every joystick, camera, animator or falling object each frame read a
// short list instead of walking the whole scene and asking every component
// what it is.
//
// A list holds every component of its class attached to the live world, in
// hierarchy order (depth first from the roots, an object's own components
// before its children's), active or not: callers skip what is not
// activeInScene(), which is one flag. Membership changes only when a tree joins
// or leaves the world; pooled objects that are switched on and off stay
// listed, so a match keeps its lists from load to game over. A list whose class
// appears in a changed tree is rebuilt with one scene walk on its next use.
//
// Systems that only look at what is switched on each frame (animators,
// falling objects, joysticks) read the active view instead: the same list
// filtered to what is activeInScene(), in the same order, filtered again only
// when some object was switched on or off since. Most of a match's listed
// components sit switched off in pools, and the active view keeps the frame
// from reading each of them (and its object) to find that out.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "framework/runtime/component_cast.h"
#include "framework/runtime/game_object.h"

namespace fw {

class ComponentLists {
 public:
  using Roots = std::vector<std::unique_ptr<GameObject>>;

  /// Every live component of class T (or derived from it), in hierarchy order.
  /// The reference stays valid until a tree joins or leaves the world and
  /// the list is asked for again.
  template <class T>
  const std::vector<T*>& Of(const Roots& roots) {
    return ListFor<T>().Fresh(roots);
  }

  /// The members of Of<T>() whose object is activeInScene() now, in the same
  /// order. `activeChanges` is the caller's count of objects switched on or
  /// off: the view is filtered again when it or the membership has moved.
  /// The reference stays valid until the view is asked for again.
  template <class T>
  const std::vector<T*>& ActiveOf(const Roots& roots, std::uint64_t activeChanges) {
    Typed<T>& list = ListFor<T>();
    list.Fresh(roots);
    return list.Active(activeChanges);
  }

  /// Counts the rebuilds of T's list (after an up-to-date check): a change
  /// means the list may hold components not seen before.
  template <class T>
  std::uint64_t Generation(const Roots& roots) {
    Typed<T>& list = ListFor<T>();
    list.Fresh(roots);
    return list.generation;
  }

  /// A component joined or left the live world.
  void Changed(Component& component) {
    for (auto& list : lists_)
      if (!list->stale && list->Matches(component)) list->stale = true;
  }

 private:
  struct List {
    explicit List(const std::type_info* t) : type(t) {}
    virtual ~List() = default;
    virtual bool Matches(Component& c) const = 0;
    const std::type_info* type;
    bool stale = true;
    std::uint64_t generation = 0;
  };

  template <class T>
  struct Typed final : List {
    Typed() : List(&typeid(T)) {}
    bool Matches(Component& c) const override { return ComponentAs<T>(&c) != nullptr; }
    const std::vector<T*>& Fresh(const Roots& roots) {
      if (stale) {
        items.clear();
        for (const auto& root : roots) root->CollectComponentsInChildren(items);
        stale = false;
        ++generation;
        // The view never holds more than the list: room for all of it now
        // keeps switching pooled objects on and off off the heap.
        if (active.capacity() < items.size()) active.reserve(items.size());
      }
      return items;
    }
    // Asked right after Fresh, so the membership is current.
    const std::vector<T*>& Active(std::uint64_t activeChanges) {
      if (filtered && activeChanges == filteredAtChanges && generation == filteredAtGeneration) return active;
      active.clear();
      for (T* c : items)
        if (c->gameObject().activeInScene()) active.push_back(c);
      filtered = true;
      filteredAtChanges = activeChanges;
      filteredAtGeneration = generation;
      return active;
    }
    std::vector<T*> items;
    std::vector<T*> active;
    bool filtered = false;
    std::uint64_t filteredAtChanges = 0;
    std::uint64_t filteredAtGeneration = 0;
  };

  template <class T>
  Typed<T>& ListFor() {
    for (auto& list : lists_)
      if (list->type == &typeid(T)) return static_cast<Typed<T>&>(*list);
    lists_.push_back(std::make_unique<Typed<T>>());
    return static_cast<Typed<T>&>(*lists_.back());
  }

  std::vector<std::unique_ptr<List>> lists_;
};

}  // namespace fw
