#pragma once
#include "framework/scenes/component_registry.h"
namespace fw {
/// "Body", "CircleCollider" and "BoxCollider".
void RegisterPhysicsComponents(ComponentRegistry& registry);
}  // namespace fw
