// A renderer for headless runs and tests: draws nothing, counts frames and commands.
#pragma once

#include "framework/graphics/renderer.h"

namespace fw {

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(int width = 1280, int height = 720) : viewport_(width, height) {}

  void Render(const DrawList& list) override;
  Viewport viewport() const override { return viewport_; }
  /// There is no frame to save: always false.
  bool SaveScreenshot(const std::filesystem::path&) override { return false; }
  void SetFullscreen(bool on) override { fullscreen_ = on; }
  bool fullscreen() const override { return fullscreen_; }
  void SetOutputSize(int width, int height) { viewport_.SetWindowSize(width, height); }

 private:
  Viewport viewport_;
  bool fullscreen_ = false;
};

}  // namespace fw
