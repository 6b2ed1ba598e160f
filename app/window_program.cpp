// The window program's runs: everything that draws or talks to a server, in this process.
#include <memory>
#include <string>

#include "app/game_world.h"
#include "app/runners.h"
#include "framework/platform/sdl/sdl_renderer.h"

namespace app {
namespace {

std::unique_ptr<fw::Renderer> MakeOffscreenRenderer(GameWorld& world, std::string& error) {
  fw::SdlRendererConfig config;
  config.assetsDir = world.assetsDir();
  config.offscreen = true;
  config.log = &world.log();
  return fw::SdlRenderer::Create(config, &error);
}

}  // namespace

int RunWithWindow(const Options& options, char** /*argv*/) {
  if (options.headless) return RunHeadless(options, MakeOffscreenRenderer);
  return options.replay ? RunReplayWindow(options) : RunWindow(options);
}

}  // namespace app
