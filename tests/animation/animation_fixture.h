// A small world for animation tests: the shared engine world with the
// framework's visual components registered and an animation library over a
// private or the real assets folder.
#pragma once

#include <filesystem>
#include <string>

#include "framework/animation/animation_library.h"
#include "framework/animation/animation_system.h"
#include "framework/animation/animator.h"
#include "framework/animation/register_animation_components.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/ui/register_ui_components.h"
#include "tests/support/engine_world.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fw::testing {

inline std::filesystem::path RealAssets() { return test_support::SourceAssets(); }

class AnimationWorld : public test_support::EngineWorld {
 public:
  explicit AnimationWorld(const std::filesystem::path& assets = RealAssets())
      : EngineWorld(assets), library(assets, log), system(library) {
    RegisterGraphicsComponents(registry);
    RegisterUiComponents(registry);
    RegisterAnimationComponents(registry);
    engine.AddSystem(&system);
  }

  /// Makes live the objects of a scene text; fails the test on a refused text.
  void Load(const std::string& objectsJson) { LoadSceneOrFail(R"({"scene": "t", "objects": )" + objectsJson + "}"); }
  Animator& AnimatorOf(std::string_view path) {
    GameObject* o = engine.Find(path);
    EXPECT_NE(o, nullptr) << path;
    Animator* a = o ? o->GetComponent<Animator>() : nullptr;
    EXPECT_NE(a, nullptr) << path;
    return *a;
  }
  int CountLines(std::string_view needle) const { return LogCount(needle); }

  AnimationLibrary library;
  AnimationSystem system;
};

/// A throwaway assets folder with an animation/ subfolder.
class TempAssets {
 public:
  TempAssets() { std::filesystem::create_directories(folder_ / "animation"); }
  void Write(const std::string& name, const std::string& text) const {
    test_support::WriteFile(folder_.path() / "animation" / (name + ".json"), text);
  }
  const std::filesystem::path& dir() const { return folder_.path(); }

 private:
  test_support::TempFolder folder_;
};

}  // namespace fw::testing
