// A callable run once on the main thread, held in place when it is small.
// The queue hands service answers and ad notifications to the frame; with
// std::function every one of them would take a heap block on its way, since
// a closure holding a string or a weak pointer is past its small buffer.
// Move-only; a closure larger than kInlineBytes still goes to the heap.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace fw {

class InlineTask {
 public:
  static constexpr std::size_t kInlineBytes = 64;

  InlineTask() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineTask>>>
  InlineTask(F&& f) {  // NOLINT: converts from any callable, as std::function does
    using Fn = std::decay_t<F>;
    if constexpr (Inlined<Fn>()) {
      ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
    } else {
      *reinterpret_cast<Fn**>(storage_) = new Fn(std::forward<F>(f));
    }
    ops_ = &kOps<Fn>;
  }
  InlineTask(InlineTask&& other) noexcept { Take(other); }
  InlineTask& operator=(InlineTask&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InlineTask(const InlineTask&) = delete;
  InlineTask& operator=(const InlineTask&) = delete;
  ~InlineTask() { Reset(); }

  void operator()() { ops_->call(storage_); }
  explicit operator bool() const { return ops_ != nullptr; }

 private:
  struct Ops {
    void (*call)(void* storage);
    void (*move)(void* from, void* to) noexcept;  // leaves `from` empty of ownership
    void (*destroy)(void* storage) noexcept;
  };

  template <class Fn>
  static constexpr bool Inlined() {
    return sizeof(Fn) <= kInlineBytes && alignof(Fn) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<Fn>;
  }

  template <class Fn>
  static Fn& Target(void* storage) {
    if constexpr (Inlined<Fn>())
      return *std::launder(reinterpret_cast<Fn*>(storage));
    else
      return **reinterpret_cast<Fn**>(storage);
  }

  template <class Fn>
  static constexpr Ops kOps{
      [](void* s) { Target<Fn>(s)(); },
      [](void* from, void* to) noexcept {
        if constexpr (Inlined<Fn>()) {
          ::new (to) Fn(std::move(Target<Fn>(from)));
          Target<Fn>(from).~Fn();
        } else {
          *reinterpret_cast<Fn**>(to) = *reinterpret_cast<Fn**>(from);
        }
      },
      [](void* s) noexcept {
        if constexpr (Inlined<Fn>())
          Target<Fn>(s).~Fn();
        else
          delete *reinterpret_cast<Fn**>(s);
      }};

  void Take(InlineTask& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(other.storage_, storage_);
    ops_ = std::exchange(other.ops_, nullptr);
  }
  void Reset() noexcept {
    if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
  }

  alignas(std::max_align_t) unsigned char storage_[kInlineBytes];
  const Ops* ops_ = nullptr;
};

}  // namespace fw
