// The drawing backend behind the game: takes one frame's DrawList at a time.
// SdlRenderer draws into a window or offscreen; NullRenderer only counts.
#pragma once

#include <cstdint>
#include <filesystem>

#include "framework/graphics/draw_list.h"
#include "framework/graphics/viewport.h"

namespace fw {

struct RenderStats {
  std::uint64_t frames = 0;
  std::uint64_t commands = 0;            ///< over all frames
  std::uint64_t lastFrameCommands = 0;
  std::uint64_t spriteRasterisations = 0;  ///< SVG or image loads into textures
  std::uint64_t spritesFromDisk = 0;       ///< of those, SVG pixels read from the raster cache
  std::uint64_t textRasterisations = 0;    ///< text textures built
  std::uint64_t textFitSearches = 0;       ///< boxed texts fitted afresh (a new text, box, font or scale)
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Draws the list as one frame and shows it.
  virtual void Render(const DrawList& list) = 0;
  /// The field placement for the current output size.
  virtual Viewport viewport() const = 0;
  /// Writes the last rendered frame as a PNG; false (and a log line) on failure.
  virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  const RenderStats& stats() const { return stats_; }

 protected:
  RenderStats stats_;
};

}  // namespace fw
