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
    for (auto& list : lists_) {
      if (list->type == &typeid(T)) return static_cast<Typed<T>&>(*list).Fresh(roots);
    }
    lists_.push_back(std::make_unique<Typed<T>>());
    return static_cast<Typed<T>&>(*lists_.back()).Fresh(roots);
  }

  /// Counts the rebuilds of T's list (after an up-to-date check): a change
  /// means the list may hold components not seen before.
  template <class T>
  std::uint64_t Generation(const Roots& roots) {
    Of<T>(roots);
    for (auto& list : lists_)
      if (list->type == &typeid(T)) return list->generation;
    return 0;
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
      }
      return items;
    }
    std::vector<T*> items;
  };

  std::vector<std::unique_ptr<List>> lists_;
};

}  // namespace fw
