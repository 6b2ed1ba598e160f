// A tiny world for runtime tests: an engine, a registry of small behaviours
// that record what happens to them, and a loader for scene text.
#pragma once

#include <string>
#include <vector>

#include "framework/runtime/engine.h"
#include "framework/runtime/field_visitor.h"
#include "framework/scenes/scene_loader.h"

namespace fw::testing {

/// Records its hooks into a shared journal as "<name>:<hook>".
class Recorder : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Recorder";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override {
    f.Field("label", label);
    f.Field("other", other);
    f.Field("count", count);
    f.Field("speed", speed);
    f.Field("enabled", enabled);
    f.Action("Ping", [this] { Log("ping"); });
    f.Action("Say", [this](const std::string& s) { Log("say " + s); });
  }
  void OnCreate() override { Log("create"); }
  void OnFirstTick() override { Log("first"); }
  void OnFrameTick() override { Log("frame"); }
  void OnPhysicsTick() override { Log("physics"); }
  void OnDestroyed() override { Log("destroyed"); }
  void Log(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }

  std::string label;
  Handle<GameObject> other;
  int count = 0;
  float speed = 0.0f;
  bool enabled = false;
  std::vector<std::string>* journal = nullptr;
};

class TestWorld {
 public:
  TestWorld() : engine(log), loader(engine, registry, KESTRUMBLE_SOURCE_DIR "/tests/runtime/assets") {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { logLines.emplace_back(line); });
    registry.Register<Recorder>();
    engine.SetSceneBuilder(&loader);
  }

  /// Builds and makes live the objects of a scene text; false on a refused file.
  bool Load(const std::string& text, std::string* error = nullptr) {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string problem;
    if (!loader.BuildSceneFromText(text, "test.json", roots, problem)) {
      if (error) *error = problem;
      return false;
    }
    for (auto& r : roots) WireJournal(*r);
    for (auto& r : roots) engine.AddRoot(std::move(r));
    return true;
  }
  void WireJournal(GameObject& o) {
    for (auto& c : o.components())
      if (auto* r = dynamic_cast<Recorder*>(c.get())) r->journal = &journal;
    for (auto& child : o.children()) WireJournal(*child);
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }

  // Declared first so they outlive the engine, whose teardown still reports.
  std::vector<std::string> journal;
  std::vector<std::string> logLines;
  DebugLog log;
  ComponentRegistry registry;
  Engine engine;
  SceneLoader loader;
};

}  // namespace fw::testing
