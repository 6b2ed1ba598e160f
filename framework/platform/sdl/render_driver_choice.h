// Which of SDL's renderers draws the game's window.
//
// On a machine with no graphics device, OpenGL is itself a software
// rasteriser: it compiles its shaders with a code generator on every cold
// start (about 300 ms to the first menu frame here) and, held to one core,
// draws a busy match frame in about 13 ms. SDL's own software renderer blits
// the same picture (the one headless screenshots already use) in about 3.5 ms
// and has nothing to compile. So without a device the window draws in
// software; with one, SDL's accelerated renderer as before. A player who sets
// SDL_RENDER_DRIVER keeps the renderer they asked for.
#pragma once

#include <filesystem>
#include <string>

namespace fw {

/// True when `devRoot` (the machine's /dev) holds a device OpenGL can draw
/// on: a DRM node (dri/card*, dri/renderD*), an NVIDIA card (nvidia0...) or
/// the GPU a Windows host lends its Linux guests (dxg).
bool HasGraphicsDevice(const std::filesystem::path& devRoot);

/// The platform's answer: the desktop looks in /dev, a browser always has its canvas's WebGL.
bool MachineHasGraphicsDevice();

struct RenderDriverChoice {
  /// SDL's software renderer, shown through the window's own surface (no GL at all).
  bool software = false;
  std::string reason;  ///< one line for the log
};

/// `userDriver` is SDL_RENDER_DRIVER as the player set it, or null.
RenderDriverChoice ChooseRenderDriver(const char* userDriver, bool hasGraphicsDevice);

}  // namespace fw
