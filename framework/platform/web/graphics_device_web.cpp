#include "framework/platform/sdl/render_driver_choice.h"

namespace fw {

// The page draws on its canvas through WebGL, which the browser backs with
// whatever the phone or computer has; there is no device to look for.
bool MachineHasGraphicsDevice() { return true; }

}  // namespace fw
