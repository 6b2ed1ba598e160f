// ComponentAs<T>: dynamic_cast for components, without its cost on a miss.
// Scene walks ask every component of every object "are you a T?" several
// times a frame, and almost always the answer is no; a failed dynamic_cast
// climbs the class tree comparing type names with strcmp. Whether a concrete
// class converts to T never changes, so each thread remembers the answer per
// concrete type (keyed by its type_info's address) and only real matches pay
// for the cast. A type seen under two type_info addresses just gets two
// entries: the answer stays right.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "framework/runtime/component.h"

namespace fw {
namespace detail {

/// An open-addressed table of (concrete type -> converts to T). Fixed size, so
/// a lookup never allocates; past kSlots distinct classes it simply stops
/// remembering and casts.
template <class T>
class CastMemo {
 public:
  static constexpr std::size_t kSlots = 128;  // far more component classes than the game has

  /// 1 converts, 0 does not, -1 unknown.
  int Find(const std::type_info* type) const {
    for (std::size_t i = Start(type), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
      if (slots_[i].type == type) return slots_[i].converts ? 1 : 0;
      if (!slots_[i].type) return -1;
    }
    return -1;
  }
  void Remember(const std::type_info* type, bool converts) {
    for (std::size_t i = Start(type), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
      if (!slots_[i].type || slots_[i].type == type) {
        slots_[i] = {type, converts};
        return;
      }
    }
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    bool converts = false;
  };
  static std::size_t Start(const std::type_info* type) {
    return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
  }
  std::array<Slot, kSlots> slots_{};
};

}  // namespace detail

/// The component as a T, or null: the same answer as dynamic_cast.
template <class T>
T* ComponentAs(Component* c) {
  if (!c) return nullptr;
  thread_local detail::CastMemo<T> memo;
  const std::type_info* type = &typeid(*c);
  const int known = memo.Find(type);
  if (known == 0) return nullptr;
  T* cast = dynamic_cast<T*>(c);
  if (known < 0) memo.Remember(type, cast != nullptr);
  return cast;
}

template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace fw
