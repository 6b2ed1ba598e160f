// A component: a part of a scene object (a behaviour, a body, a sprite, a
// sound source, a label...). It lives exactly as long as its object.
#pragma once

#include <memory>
#include <string_view>

#include "framework/runtime/handle.h"

namespace fw {

class Engine;
class FieldVisitor;
class GameObject;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The class name as scene data spells it.
  virtual std::string_view typeName() const = 0;
  /// Scene-settable fields and actions, in declared order.
  virtual void Describe(FieldVisitor&) {}

  GameObject& gameObject() const { return *owner_; }
  /// False until the component is added to an object.
  bool attached() const { return owner_ != nullptr; }
  Engine& engine() const;
  const std::shared_ptr<Lifetime>& lifetimeToken() const;

  // Engine hooks for framework components. Activated/Deactivated follow the
  // object's active-in-scene state; Moved reports a position set by code to
  // this object or an ancestor, and reaches only components that called
  // ListenToMoves() when they were made (the physics ones): a character moves
  // every step, and most of its parts have nothing to do about it.
  virtual void OnAttached() {}
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  virtual void OnMoved() {}
  virtual void OnDetaching() {}

 protected:
  /// From the constructor, before the component joins an object.
  void ListenToMoves() { listensToMoves_ = true; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool listensToMoves_ = false;
};

}  // namespace fw
