// The SDL2 drawing backend: a real window (1280x720, resizable, vsync,
// letterboxed 16:9 field) or an offscreen software canvas for headless
// screenshots. Every frame is drawn into a target texture first, so the last
// frame can be saved at any time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/renderer.h"
#include "framework/platform/sdl/font_library.h"

namespace fw {

class DebugLog;

struct SdlRendererConfig {
  std::filesystem::path assetsDir = "assets";  ///< holds sprites/
  int width = 1280;                            ///< initial output size, pixels
  int height = 720;
  /// No window: a software renderer on a memory surface; needs no video driver.
  bool offscreen = false;
  bool vsync = true;
  /// A window keeps each frame in a texture of its own so the frame can still
  /// be read (screenshots, ReadLastFrame) after it was shown; that costs a
  /// full-window copy per frame. A window that never reads its frames turns
  /// this off and draws straight to the screen. Offscreen canvases always
  /// keep their pixels, at no cost.
  bool keepFrames = true;
  std::string title = "Kestrumble";
  DebugLog* log = nullptr;  ///< missing sprites, fonts, failures; may be null
  /// Where rasterised SVGs are kept between runs; empty: not kept.
  std::filesystem::path spriteCacheDir;
};

/// One textured quad or filled rectangle as the last frame drew it, in window pixels.
struct SdlDrawnQuad {
  enum class Kind : std::uint8_t { Sprite, Text, Rect };
  Kind kind;
  int width;
  int height;
};

/// How a text is drawn once fitted to its box, in canvas pixels.
struct TextFit {
  float width = 0.0f;
  float height = 0.0f;
  float pixelSize = 0.0f;  ///< the size drawn: the text's own, or smaller to fit
  bool fits = false;       ///< inside the box even at the size drawn
};

class SdlRenderer final : public Renderer {
 public:
  /// Null and `error` filled when SDL cannot make a window or renderer.
  static std::unique_ptr<SdlRenderer> Create(const SdlRendererConfig& config, std::string* error = nullptr);
  ~SdlRenderer() override;

  void Render(const DrawList& list) override;
  Viewport viewport() const override;
  bool SaveScreenshot(const std::filesystem::path& file) override;
  void SetFullscreen(bool on) override;
  bool fullscreen() const override { return fullscreen_; }

  /// The last frame as 0xAARRGGBB pixels, row by row; false before the first frame.
  bool ReadLastFrame(std::vector<std::uint32_t>& argb, int* width, int* height);
  /// Offscreen only: the canvas size (a window follows its own size).
  void SetOutputSize(int width, int height);
  /// Whether showing a frame waits for the display's refresh (vsync). When it
  /// does not (SDL's software renderer, a driver without vsync, offscreen) a
  /// window loop that wants the display's pace keeps it itself.
  bool presentWaitsForDisplay() const;
  /// SDL's name of the renderer that draws ("software", "opengl"...).
  std::string driverName() const;
  /// One refresh of the window's display, in seconds (60 Hz when it does not say).
  double displayFrameSeconds() const;
  /// SDL's id of the window, to route window events; 0 offscreen.
  std::uint32_t windowId() const;
  FontLibrary& fonts();
  /// Lays out a text as Render() would draw it, with the fitting to its box.
  TextFit FitText(const TextDraw& text);
  bool FontHasGlyphs(std::string_view fontAsset, std::string_view utf8) const;
  std::size_t cachedTexts() const;
  std::size_t cachedSprites() const;
  /// The last frame's quads, when recording is on (off by default: benchmarks
  /// use it to draw the same work with plain SDL).
  void SetRecordQuads(bool on);
  const std::vector<SdlDrawnQuad>& lastFrameQuads() const;

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  bool fullscreen_ = false;
};

}  // namespace fw
