// A small world for animation tests: an engine with the framework's visual
// components registered, an animation library over a private or the real
// assets folder, and the log captured line by line.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/animation/animation_library.h"
#include "framework/animation/animation_system.h"
#include "framework/animation/animator.h"
#include "framework/animation/register_animation_components.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/runtime/engine.h"
#include "framework/scenes/scene_loader.h"
#include "framework/ui/register_ui_components.h"

namespace fw::testing {

inline std::filesystem::path RealAssets() {
  return std::filesystem::path(KESTRUMBLE_SOURCE_DIR) / "assets";
}

class AnimationWorld {
 public:
  explicit AnimationWorld(std::filesystem::path assets = RealAssets())
      : engine(log), loader(engine, registry, assets), library(assets, log), system(library) {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { lines.emplace_back(line); });
    RegisterGraphicsComponents(registry);
    RegisterUiComponents(registry);
    RegisterAnimationComponents(registry);
    engine.SetSceneBuilder(&loader);
    engine.AddSystem(&system);
  }

  /// Makes live the objects of a scene text; fails the test on a refused text.
  void Load(const std::string& objectsJson) {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    ASSERT_TRUE(
        loader.BuildSceneFromText(R"({"scene": "t", "objects": )" + objectsJson + "}", "test.json", roots, error))
        << error;
    for (auto& r : roots) engine.AddRoot(std::move(r));
  }
  Animator& AnimatorOf(std::string_view path) {
    GameObject* o = engine.Find(path);
    EXPECT_NE(o, nullptr) << path;
    Animator* a = o ? o->GetComponent<Animator>() : nullptr;
    EXPECT_NE(a, nullptr) << path;
    return *a;
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  int CountLines(std::string_view needle) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }

  // Declared first so they outlive the engine, whose teardown still reports.
  std::vector<std::string> lines;
  DebugLog log;
  ComponentRegistry registry;
  Engine engine;
  SceneLoader loader;
  AnimationLibrary library;
  AnimationSystem system;
};

/// A throwaway assets folder with an animation/ subfolder.
class TempAssets {
 public:
  explicit TempAssets(const std::string& tag)
      : dir_(std::filesystem::path(::testing::TempDir()) / ("anim_assets_" + tag)) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "animation");
  }
  ~TempAssets() { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / "animation" / (name + ".json")) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace fw::testing
