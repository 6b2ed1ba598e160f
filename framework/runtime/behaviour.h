// A behaviour: a game class attached to a scene object. The engine calls it
// at creation (when its object is first active), on its first tick (once,
// before its first frame tick), on every frame tick and physics tick, on
// contact, on a touch press or drag over its object's collider, and when it
// is destroyed. Timed routines started on it die with its object's activity.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/runtime/component.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/routine.h"
#include "framework/runtime/vec3.h"

namespace fw {

class Clock;
class GameObject;

/// What a contact reports: the other side's collider, its object and tag.
struct Contact {
  Component* otherCollider = nullptr;
  GameObject* other = nullptr;
  std::string_view otherTag;
};

/// A pointer (mouse or touch) over an object's collider, in screen pixels of the window.
struct PointerEvent {
  int pointerId = 0;
  float screenX = 0.0f;
  float screenY = 0.0f;
};

class Behaviour : public Component {
 public:
  virtual void OnCreate() {}
  virtual void OnFirstTick() {}
  /// The base ticks do nothing and mark the behaviour, so the engine stops calling them.
  virtual void OnFrameTick();
  virtual void OnPhysicsTick();
  virtual void OnContact(const Contact&) {}
  virtual void OnTouchPress(const PointerEvent&) {}
  virtual void OnTouchDrag(const PointerEvent&) {}
  virtual void OnDestroyed() {}

  /// Runs the routine at once up to its first wait.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  bool created() const { return created_; }
  bool started() const { return started_; }
  /// Ticks run only while the object is active in the scene and not being destroyed.
  bool ticking() const;

 protected:
  const Clock& time() const;

 private:
  friend class Engine;
  friend class RoutineScheduler;
  friend class TickList;
  bool registered_ = false;
  bool keepsBaseFrameTick_ = false;    // set by the base OnFrameTick
  bool keepsBasePhysicsTick_ = false;  // set by the base OnPhysicsTick
  std::uint64_t order_ = 0;            // creation order among the engine's behaviours
  bool created_ = false;
  bool started_ = false;
  std::uint32_t liveRoutines_ = 0;
};

// Inline: the engine asks every behaviour this twice a frame and once a physics tick.
inline bool Behaviour::ticking() const {
  const GameObject& object = gameObject();
  return object.activeInScene() && !object.destroyRequested();
}

}  // namespace fw
