#pragma once
#include "framework/scenes/component_registry.h"

namespace fw {
/// "Camera" and "Joystick".
void RegisterInputComponents(ComponentRegistry& registry);
}  // namespace fw
