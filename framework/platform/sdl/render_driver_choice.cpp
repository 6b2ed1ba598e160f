/*
 * Decides between SDL's software and accelerated renderers from two inputs: the player's setting
 * and whether device nodes exist. Only names in the device directory are examined; no device is
 * opened.
 */
#include "framework/platform/sdl/render_driver_choice.h"

#include <string_view>
#include <system_error>

namespace fw {

namespace {

bool HasEntryStartingWith(const std::filesystem::path& dir, std::string_view prefix) {
  std::error_code ec;
  // The error code overloads don't throw, so a missing or unreadable directory simply counts as
  // having no match.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

bool HasGraphicsDevice(const std::filesystem::path& devRoot) {
  std::error_code ec;
  if (HasEntryStartingWith(devRoot / "dri", "card") || HasEntryStartingWith(devRoot / "dri", "renderD")) return true;
  if (std::filesystem::exists(devRoot / "nvidia0", ec)) return true;
  return std::filesystem::exists(devRoot / "dxg", ec);
}

RenderDriverChoice ChooseRenderDriver(const char* userDriver, bool hasGraphicsDevice) {
  // The player's setting wins over the hardware check; an empty value counts as unset.
  if (userDriver && *userDriver)
    return {false, std::string("renderer: SDL_RENDER_DRIVER=") + userDriver + " as set"};
  if (!hasGraphicsDevice)
    return {true, "renderer: no graphics device, so OpenGL would rasterise in software too: drawing with SDL's "
                  "software renderer"};
  return {false, "renderer: a graphics device is present: SDL's accelerated renderer"};
}

}  // namespace fw
