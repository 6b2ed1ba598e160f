#pragma once
#include "framework/scenes/component_registry.h"
namespace fw {
/// The drawing layer's components that scene data may name.
void RegisterGraphicsComponents(ComponentRegistry& registry);
}  // namespace fw
