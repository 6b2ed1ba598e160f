/*
 * Routes a behaviour's routine and clock calls to the engine of its owning object, so they work
 * only once the behaviour is attached.
 */
#include "framework/runtime/behaviour.h"

#include "framework/runtime/engine.h"

namespace fw {

void Behaviour::OnFrameTick() { keepsBaseFrameTick_ = true; }
void Behaviour::OnPhysicsTick() { keepsBasePhysicsTick_ = true; }

void Behaviour::StartRoutine(Routine routine) { engine().routines().Start(*this, std::move(routine)); }

void Behaviour::StopAllRoutines() {
  if (liveRoutines_ > 0) engine().routines().StopAll(*this);
}

const Clock& Behaviour::time() const { return engine().clock(); }

}  // namespace fw
