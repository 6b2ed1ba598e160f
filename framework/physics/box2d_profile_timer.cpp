// Box2D times every phase of each world step with b2Timer (two clock reads a
// phase, about twenty a step) to fill a profile the game never reads, and it
// has no switch to turn that off. These definitions replace the library's:
// the executable's symbols are found before libbox2d's own, so its steps stop
// reading the clock. The timer only ever feeds b2Profile, never the solver.
//
// Linked into each program as an object file (see CMakeLists.txt): nothing
// calls these by name, so from an archive the linker would leave them out.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() {}  // its fields are never read

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
