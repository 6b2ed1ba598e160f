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
  for (const auto& root : engine.roots()) StepTree(*root, dt);
}

void AnimationSystem::StepTree(GameObject& object, float dt) {
  if (!object.activeInScene()) return;  // nor anything below it
  for (const auto& component : object.components())
    if (auto* animator = ComponentAs<Animator>(component.get())) animator->Step(dt, library_);
  for (const auto& child : object.children()) StepTree(*child, dt);
}

}  // namespace fw
