// The page's frame loop: the browser calls us once per animation frame
// (requestAnimationFrame pacing), so nothing ever blocks the page. The
// frame returns false to stop the loop.
#pragma once

#include <functional>

namespace fw {

/// Starts calling `frame(seconds since the previous frame)` and returns at
/// once; the loop owns `frame` for as long as it runs.
void StartBrowserFrames(std::function<bool(double)> frame);

/// Milliseconds since the page started loading (the page's own clock).
double PageMilliseconds();

}  // namespace fw
