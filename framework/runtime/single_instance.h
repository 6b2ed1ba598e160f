// The managers' single-instance pattern. Each class holds a class-wide
// `static inline thread_local Handle<T> _instance` and offers `static T* Instance()`; at
// creation it calls RegisterSingleInstance. Because the handle empties when its
// object is destroyed, the managers of a reloaded scene register afresh.
// The handle is thread_local: a simulation runs on one thread, and a process
// may run several at once (a server re-playing replays on its workers), each
// with managers of its own.
#pragma once

#include "framework/runtime/engine.h"
#include "framework/runtime/handle.h"

namespace fw {

/// If `instance` already names a live T, destroys `self`'s scene object and
/// returns false; otherwise makes `self` the instance and returns true.
template <class T>
bool RegisterSingleInstance(Handle<T>& instance, T& self) {
  if (instance && instance.get() != &self) {
    self.engine().Destroy(self.gameObject());
    return false;
  }
  instance = Handle<T>(&self);
  return true;
}

}  // namespace fw
