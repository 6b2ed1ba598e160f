/*
 * Registers the two component types Camera and Joystick with the registry it is given.
 */
#include "framework/input/register_input_components.h"

#include "framework/input/camera.h"
#include "framework/input/joystick.h"

namespace fw {

void RegisterInputComponents(ComponentRegistry& registry) {
  registry.Register<Camera>();
  registry.Register<Joystick>();
}

}  // namespace fw
