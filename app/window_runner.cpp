#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/game_world.h"
#include "app/runners.h"
#include "framework/graphics/sdl_renderer.h"
#include "framework/input/sdl_input_source.h"

namespace app {

int RunWindow(const Options& options) {
  GameWorld world(options, false);
  fw::SdlRendererConfig config;
  config.assetsDir = world.assetsDir();
  config.log = &world.log();
  std::string error;
  auto renderer = fw::SdlRenderer::Create(config, &error);
  if (!renderer) {
    std::fprintf(stderr, "kestrumble: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  world.SetRenderer(renderer.get());
  if (options.screenshot) world.presenter().RequestScreenshot(*options.screenshot, *options.screenshotAt);

  fw::SdlInputSource events;
  bool focused = true;
  bool minimised = false;
  bool closing = false;
  fw::SdlInputSource::WindowCallbacks callbacks;
  callbacks.resized = [&](int w, int h) {
    world.input().SetWindowSize(w, h);
    renderer->SetOutputSize(w, h);
  };
  callbacks.focusChanged = [&](bool on) {
    focused = on;
    world.SetWindowSuspended(!focused || minimised);
  };
  callbacks.minimisedChanged = [&](bool on) {
    minimised = on;
    world.SetWindowSuspended(!focused || minimised);
  };
  callbacks.closeRequested = [&] { closing = true; };
  events.SetWindowCallbacks(std::move(callbacks));
  world.AddInputSource(&events);
  {
    const fw::Viewport v = renderer->viewport();
    world.input().SetWindowSize(v.windowWidth(), v.windowHeight());
  }

  if (!world.Start(error)) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const double limit = options.seconds.value_or(0.0);
  double played = 0.0;
  std::uint64_t frames = 0;
  while (!closing && !world.engine().quitRequested()) {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    world.Frame(dt);
    played += world.engine().clock().scaledDeltaPrecise();
    ++frames;
    const fw::InputState& in = world.input();
    if (in.KeyPressed("F11") || (in.KeyPressed("Return") && (in.KeyHeld("LAlt") || in.KeyHeld("RAlt"))))
      renderer->ToggleFullscreen();
    if (options.frames && frames >= *options.frames) break;
    if (limit > 0.0 && played >= limit) break;
    // vsync paces the frames; a backgrounded window should not spin a core.
    if (minimised || !focused) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  world.log().Write("window: " + std::to_string(renderer->stats().frames) + " frames drawn");
  world.prefs().Flush();
  return 0;
}

}  // namespace app
