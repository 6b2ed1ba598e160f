#include "framework/platform/web/browser_frame_loop.h"

#include <emscripten/emscripten.h>

#include <memory>

namespace fw {

namespace {

struct Loop {
  std::function<bool(double)> frame;
  double last = 0.0;  // ms on the page's clock
  bool shown = false;
};

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  const double now = emscripten_get_now();
  const double dt = loop->last > 0.0 ? (now - loop->last) / 1000.0 : 0.0;
  loop->last = now;
  const bool more = loop->frame(dt);
  if (!loop->shown) {
    // The page waits for this to fetch what the first frame did not need.
    loop->shown = true;
    EM_ASM({ if (Module["kestrumbleFirstFrame"]) Module["kestrumbleFirstFrame"](); });
  }
  if (!more) {
    emscripten_cancel_main_loop();
    delete loop;
  }
}

}  // namespace

void StartBrowserFrames(std::function<bool(double)> frame) {
  auto loop = std::make_unique<Loop>();
  loop->frame = std::move(frame);
  // 0 frames per second: the browser's own animation frames; no simulated
  // infinite loop, so the caller returns and the page keeps the runtime.
  emscripten_set_main_loop_arg(Step, loop.release(), 0, 0);
}

double PageMilliseconds() { return emscripten_get_now(); }

}  // namespace fw
