/*
 * Answers the device question for the desktop by searching /dev.
 */
#include "framework/platform/sdl/render_driver_choice.h"

namespace fw {

bool MachineHasGraphicsDevice() { return HasGraphicsDevice("/dev"); }

}  // namespace fw
