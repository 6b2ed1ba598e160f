// A world with a presenter: the animation fixture plus a ScenePresenter over
// a renderer that records what it was given, and helpers to find commands.
#pragma once

#include <string>
#include <vector>

#include "../animation/animation_fixture.h"
#include "framework/graphics/renderer.h"
#include "framework/graphics/scene_presenter.h"

namespace fw::testing {

/// Counts frames and records screenshot requests; `saveSucceeds` decides the answer.
class RecordingRenderer final : public Renderer {
 public:
  void Render(const DrawList& list) override {
    ++stats_.frames;
    stats_.lastFrameCommands = list.size();
  }
  Viewport viewport() const override { return Viewport(); }
  bool SaveScreenshot(const std::filesystem::path& file) override {
    saves.push_back({file, stats_.frames});
    return saveSucceeds;
  }
  void SetFullscreen(bool) override {}
  bool fullscreen() const override { return false; }

  struct Save {
    std::filesystem::path file;
    std::uint64_t frame;  // frames rendered when it was asked
  };
  std::vector<Save> saves;
  bool saveSucceeds = true;
};

class PresenterWorld : public AnimationWorld {
 public:
  explicit PresenterWorld(std::filesystem::path assets = RealAssets())
      : AnimationWorld(std::move(assets)), presenter(&renderer, &system) {
    engine.AddSystem(&presenter);
  }

  const DrawList& list() const { return presenter.list(); }
  /// Commands drawing an image, or showing a text.
  std::vector<const DrawCommand*> WithImage(std::string_view image) const {
    std::vector<const DrawCommand*> out;
    for (const auto& c : list().commands())
      if (c.kind == DrawKind::Sprite && list().image(c) == image) out.push_back(&c);
    return out;
  }
  std::vector<const DrawCommand*> WithText(std::string_view text) const {
    std::vector<const DrawCommand*> out;
    for (const auto& c : list().commands())
      if (c.kind == DrawKind::Text && list().text(c) == text) out.push_back(&c);
    return out;
  }
  std::vector<const DrawCommand*> Rects() const {
    std::vector<const DrawCommand*> out;
    for (const auto& c : list().commands())
      if (c.kind == DrawKind::Rect) out.push_back(&c);
    return out;
  }
  /// What each command shows (image or text), in drawing order.
  std::vector<std::string> DrawnInOrder() const {
    std::vector<std::uint32_t> order;
    list().DrawOrder(order);
    std::vector<std::string> out;
    for (auto i : order) {
      const DrawCommand& c = list().commands()[i];
      out.emplace_back(c.kind == DrawKind::Rect ? "rect" : std::string(list().text(c)));
    }
    return out;
  }

  RecordingRenderer renderer;
  ScenePresenter presenter;
};

}  // namespace fw::testing
