// A small match world for the player's tests: the shared engine world with
// every framework component and the game's behaviours registered, a device,
// a seeded random source and the input state and system.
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
#include "framework/runtime/random.h"
#include "framework/ui/register_ui_components.h"
#include "match_core/register_match_core.h"
#include "match_flow/register_match_flow.h"
#include "player/register_player.h"
#include "tests/support/engine_world.h"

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

// The player's services beyond the shared world, built before the engine and kept after it.
struct PlayerServices {
  fw::DeviceInfo device{fw::SystemLanguage::English, "test-device", false};
  fw::Random random{7};
  fw::InputState input;
  fw::InputSystem inputSystem{input};
};

class PlayerWorld : public PlayerServices, public test_support::EngineWorld {
 public:
  explicit PlayerWorld(const std::filesystem::path& assets = test_support::SourceAssets()) : EngineWorld(assets) {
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
    engine.SetDevice(&device);
    engine.SetRandom(&random);
    engine.SetInput(&input);
    engine.AddSystem(&inputSystem);
  }

  /// Builds and makes live the objects of a scene text; fails the test on a refused file.
  void Load(const std::string& text) { LoadSceneOrFail(text); }
  /// Destroys the whole scene now, for fixtures whose extra services go before the engine.
  void Clear() {
    std::vector<fw::GameObject*> roots;
    for (auto& r : engine.roots()) roots.push_back(r.get());
    for (auto* r : roots) engine.Destroy(*r);
    engine.Frame(0.0);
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

  std::vector<fw::AudioEvent> events;
};

}  // namespace player_testing
