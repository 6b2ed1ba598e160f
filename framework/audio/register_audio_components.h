#pragma once
#include "framework/scenes/component_registry.h"
namespace fw {
/// The audio layer's components that scene data may name.
void RegisterAudioComponents(ComponentRegistry& registry);
}  // namespace fw
