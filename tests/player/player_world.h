// A small match world for the player's tests: the engine with every
// framework component and the game's behaviours registered, recording audio,
// an in-memory preference store, the input state and system, and helpers to
// load scene text and step frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/animation/register_animation_components.h"
#include "framework/audio/recording_audio_backend.h"
#include "framework/audio/register_audio_components.h"
#include "framework/device/device_info.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/input/input_state.h"
#include "framework/input/input_system.h"
#include "framework/input/register_input_components.h"
#include "framework/physics/register_physics_components.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/random.h"
#include "framework/scenes/scene_loader.h"
#include "framework/storage/preference_store.h"
#include "framework/ui/register_ui_components.h"
#include "match_core/register_match_core.h"
#include "match_flow/register_match_flow.h"
#include "player/register_player.h"

namespace player_testing {

/// Records, when its object is first activated, whether `watch` was active then.
class Probe : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Probe";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override { f.Field("watch", watch); }
  void OnCreate() override { seen.push_back(watch && watch->activeSelf()); }
  fw::Handle<fw::GameObject> watch;
  static inline std::vector<bool> seen;  // one entry per creation
};

class PlayerWorld {
 public:
  explicit PlayerWorld(std::string assets = KESTRUMBLE_SOURCE_DIR "/assets")
      : audio(&log),
        device(fw::SystemLanguage::English, "test-device", false),
        random(7),
        inputSystem(input),
        engine(log),
        loader(engine, registry, assets) {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { logLines.emplace_back(line); });
    prefs = fw::PreferenceStore::InMemory(log);
    fw::RegisterAudioComponents(registry);
    fw::RegisterAnimationComponents(registry);
    fw::RegisterGraphicsComponents(registry);
    fw::RegisterUiComponents(registry);
    fw::RegisterPhysicsComponents(registry);
    fw::RegisterInputComponents(registry);
    RegisterMatchCore(registry);
    RegisterMatchFlow(registry);
    RegisterPlayer(registry);
    registry.Register<Probe>();
    Probe::seen.clear();
    engine.SetSceneBuilder(&loader);
    engine.SetAudio(&audio);
    engine.SetPrefs(prefs.get());
    engine.SetDevice(&device);
    engine.SetRandom(&random);
    engine.SetInput(&input);
    engine.AddSystem(&inputSystem);
  }

  /// Builds and makes live the objects of a scene text; fails the test on a refused file.
  void Load(const std::string& text) {
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    std::string error;
    ASSERT_TRUE(loader.BuildSceneFromText(text, "test.json", roots, error)) << error;
    for (auto& r : roots) engine.AddRoot(std::move(r));
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  /// Runs frames until the scene's game time reaches `seconds` (bounded).
  void RunUntil(double seconds, double dt = 0.02) {
    for (int i = 0; i < 1000000 && engine.clock().time() + 1e-9 < seconds; ++i) engine.Frame(dt);
  }
  /// Destroys the whole scene now, for fixtures whose extra services go before the engine.
  void Clear() {
    std::vector<fw::GameObject*> roots;
    for (auto& r : engine.roots()) roots.push_back(r.get());
    for (auto* r : roots) engine.Destroy(*r);
    engine.Frame(0.0);
  }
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
  /// Sound plays of a clip since the last call (Play and PlayOneShot both count).
  int Plays(std::string_view clip) {
    for (auto& e : audio.TakeEvents()) events.push_back(e);
    int n = 0;
    for (auto& e : events)
      if ((e.kind == fw::AudioEvent::Kind::kPlay || e.kind == fw::AudioEvent::Kind::kOneShot) && e.clip == clip) ++n;
    return n;
  }
  void ForgetSounds() {
    audio.TakeEvents();
    events.clear();
  }

  // Declared before the engine so they outlive it: its teardown still reaches them.
  std::vector<std::string> logLines;
  std::vector<fw::AudioEvent> events;
  fw::DebugLog log;
  fw::ComponentRegistry registry;
  fw::RecordingAudioBackend audio;
  std::unique_ptr<fw::PreferenceStore> prefs;
  fw::DeviceInfo device;
  fw::Random random;
  fw::InputState input;
  fw::InputSystem inputSystem;
  fw::Engine engine;
  fw::SceneLoader loader;
};

}  // namespace player_testing
