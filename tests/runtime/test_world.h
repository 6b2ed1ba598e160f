// A tiny world for runtime tests: the shared engine world over the runtime
// tests' own assets, with a small behaviour that records what happens to it.
#pragma once

#include <string>
#include <vector>

#include "framework/runtime/field_visitor.h"
#include "tests/support/engine_world.h"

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

// Built before the engine and kept after it: its teardown still writes to the journal.
struct Journal {
  std::vector<std::string> journal;
};

class TestWorld : public Journal, public test_support::EngineWorld {
 public:
  TestWorld() : EngineWorld(KESTRUMBLE_SOURCE_DIR "/tests/runtime/assets") { registry.Register<Recorder>(); }

  /// Builds and makes live the objects of a scene text; false on a refused file.
  bool Load(const std::string& text, std::string* error = nullptr) { return LoadScene(text, error); }
  void WireJournal(GameObject& o) {
    for (auto& c : o.components())
      if (auto* r = dynamic_cast<Recorder*>(c.get())) r->journal = &journal;
    for (auto& child : o.children()) WireJournal(*child);
  }

 protected:
  void OnBuilt(GameObject& root) override { WireJournal(root); }
};

}  // namespace fw::testing
