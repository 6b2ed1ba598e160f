#include "framework/runtime/behaviour.h"

#include "framework/runtime/engine.h"

namespace fw {

void Behaviour::StartRoutine(Routine routine) { engine().routines().Start(*this, std::move(routine)); }

void Behaviour::StopAllRoutines() {
  if (liveRoutines_ > 0) engine().routines().StopAll(*this);
}

bool Behaviour::ticking() const {
  const GameObject& object = gameObject();
  return object.activeInScene() && !object.destroyRequested();
}

const Clock& Behaviour::time() const { return engine().clock(); }

}  // namespace fw
