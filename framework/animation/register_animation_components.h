#pragma once
#include "framework/scenes/component_registry.h"
namespace fw {
/// The animation layer's components that scene data may name.
void RegisterAnimationComponents(ComponentRegistry& registry);
}  // namespace fw
