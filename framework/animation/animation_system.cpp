#include "framework/animation/animation_system.h"

#include "framework/animation/animator.h"
#include "framework/runtime/component_cast.h"
#include "framework/runtime/engine.h"

namespace fw {

void AnimationSystem::Step(Engine& engine) {
  // A suspended engine runs no frame (its clock stands), so nothing animates.
  if (engine.suspended()) return;
  const std::uint64_t frame = engine.clock().frameCount();
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  const float dt = engine.clock().deltaTime();
  if (const std::uint64_t generation = engine.ComponentsGeneration<Animator>(); generation != seenGeneration_) {
    // New animators (a scene load, a pool filling): read their tables now,
    // hidden ones too, rather than on the frame each is first shown.
    seenGeneration_ = generation;
    for (Animator* animator : engine.Components<Animator>()) animator->Preload(library_);
  }
  // Hierarchy order, as a walk from the roots would step them; a step
  // switches nothing on or off, so the view holds for the whole loop.
  for (Animator* animator : engine.ActiveComponents<Animator>()) animator->Step(dt, library_);
}

}  // namespace fw
