/*
 * Enters Animator in the registry it is given, and nothing else.
 */
#include "framework/animation/register_animation_components.h"

#include "framework/animation/animator.h"

namespace fw {
void RegisterAnimationComponents(ComponentRegistry& registry) {
  registry.Register<Animator>();
}
}  // namespace fw
