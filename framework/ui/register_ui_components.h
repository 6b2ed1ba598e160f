#pragma once
#include "framework/scenes/component_registry.h"
namespace fw {
/// The user-interface controls that scene data may name.
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace fw
