// The one engine world every fixture builds on: a quiet log whose lines are
// kept, a component registry, recording audio, an in-memory preference store,
// the engine and a scene loader over an assets folder, with the helpers that
// load scene text and step frames. A fixture registers its own components and
// adds its own services; services the engine's teardown still reaches go in a
// base class listed before this one, so they are built first and outlive it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/audio/recording_audio_backend.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/scenes/component_registry.h"
#include "framework/scenes/scene_loader.h"
#include "framework/storage/preference_store.h"

namespace test_support {

/// The game's own assets folder in the source tree.
inline std::filesystem::path SourceAssets() { return std::filesystem::path(KESTRUMBLE_SOURCE_DIR) / "assets"; }

class EngineWorld {
 public:
  explicit EngineWorld(const std::filesystem::path& assets = SourceAssets())
      : audio(&log), prefs(fw::PreferenceStore::InMemory(log)), engine(log), loader(engine, registry, assets) {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { logLines.emplace_back(line); });
    engine.SetSceneBuilder(&loader);
    engine.SetAudio(&audio);
    engine.SetPrefs(prefs.get());
  }
  virtual ~EngineWorld() = default;
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

  /// Builds a scene text and makes its objects live; false with the loader's message on a refused file.
  bool LoadScene(const std::string& text, std::string* error = nullptr, const std::string& file = "test.json") {
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    std::string problem;
    if (!loader.BuildSceneFromText(text, file, roots, problem)) {
      if (error) *error = problem;
      return false;
    }
    for (auto& r : roots) OnBuilt(*r);
    for (auto& r : roots) engine.AddRoot(std::move(r));
    return true;
  }
  /// The same, failing the test with the loader's message on a refused file.
  void LoadSceneOrFail(const std::string& text, const std::string& file = "test.json") {
    std::string error;
    EXPECT_TRUE(LoadScene(text, &error, file)) << error;
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  /// Runs frames until the scene's game time reaches `seconds` (bounded).
  void RunUntil(double seconds, double dt = 0.02) {
    for (int i = 0; i < 1000000 && engine.clock().time() + 1e-9 < seconds; ++i) engine.Frame(dt);
  }
  double now() const { return engine.clock().time(); }

  fw::GameObject& Object(std::string_view path) {
    fw::GameObject* o = engine.Find(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) {
    T* c = Object(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component at " + std::string(path));
    return *c;
  }

  /// Log lines equal to `line` (whether there is one, and how many), and lines containing `part`.
  bool LogHas(std::string_view line) const { return LogLineCount(line) > 0; }
  int LogLineCount(std::string_view line) const {
    int n = 0;
    for (const auto& l : logLines) n += l == line;
    return n;
  }
  int LogCount(std::string_view part) const {
    int n = 0;
    for (const auto& l : logLines) n += l.find(part) != std::string::npos;
    return n;
  }

  // Declared before the engine so they outlive it: its teardown still reaches them.
  std::vector<std::string> logLines;
  fw::DebugLog log;
  fw::ComponentRegistry registry;
  fw::RecordingAudioBackend audio;
  std::unique_ptr<fw::PreferenceStore> prefs;
  fw::Engine engine;
  fw::SceneLoader loader;

 protected:
  /// Called for every root a scene text built, before it goes live (to wire test doubles).
  virtual void OnBuilt(fw::GameObject&) {}
};

}  // namespace test_support
