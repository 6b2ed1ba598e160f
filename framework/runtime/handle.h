// Weak references between scene objects. A handle to a destroyed object (or
// to a component of one) compares empty, so a class-wide single instance of a
// scene that was unloaded reads as "none" and the next scene registers afresh.
#pragma once

#include <memory>

namespace fw {

/// Shared by an object and every handle to it; the object holds the only owning reference.
struct Lifetime {};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  /// T must offer lifetimeToken(): a GameObject, or a component (which lives as long as its object).
  explicit Handle(T* target) : target_(target) {
    if (target) life_ = target->lifetimeToken();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : target_(other.get()), life_(other.token()) {}

  /// The target, or nullptr once it has been destroyed.
  T* get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  const std::weak_ptr<Lifetime>& token() const { return life_; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<Lifetime> life_;
};

}  // namespace fw
