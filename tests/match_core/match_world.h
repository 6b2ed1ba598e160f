// The match core's real scene part and templates, loaded through the scene
// loader with the physics world, recording audio, an in-memory preference
// store and a seeded random source; a small player part (the character with
// one bucket, the lives, the energy and the sounds, no hearts or bars shown)
// with the real player classes. Frames run at a fixed 0.02 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/animation/register_animation_components.h"
#include "framework/audio/recording_audio_backend.h"
#include "framework/audio/register_audio_components.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/physics/box2d_world.h"
#include "framework/physics/register_physics_components.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/random.h"
#include "framework/scenes/scene_loader.h"
#include "framework/storage/preference_store.h"
#include "framework/ui/register_ui_components.h"
#include "match_core/culoMov.h"
#include "match_core/piscinaDeObjetos.h"
#include "match_core/register_match_core.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
#include "player/register_player.h"
#include "player/sonidoDesaprobacion.h"

namespace match_test {

/// The player's body at (0, -0.2) and one bucket above it, far below the enemy;
/// tests drop objects onto them when they want a catch or a hit. The
/// character has its hit sound and animator, so its reactions can be read.
inline constexpr const char* kPlayerPart = R"(
  {"name": "Player", "tag": "Player", "position": [0.0, -0.2], "components": [
    {"type": "Body", "bodyType": "kinematic"},
    {"type": "BoxCollider", "size": [0.12, 0.16], "isSensor": true},
    {"type": "AudioSource", "clip": "hit"},
    {"type": "Animator", "controller": "player"},
    {"type": "movimientoPlayer", "miAudio": "Player", "miAnimator": "Player"}],
   "children": [
    {"name": "Esp_A", "tag": "espuerta", "position": [0.1, 0.02], "components": [
      {"type": "BoxCollider", "size": [0.16, 0.05], "isSensor": true},
      {"type": "AudioSource", "clip": "catch"},
      {"type": "Animator", "controller": "bucket"},
      {"type": "espuerta", "miAudio": "Player/Esp_A", "miAnimator": "Player/Esp_A"}]}]},
  {"name": "livesManager", "components": [{"type": "livesManager"}]},
  {"name": "BarraEnergia", "components": [{"type": "BarraEnergia"}]},
  {"name": "sonidos", "components": [
    {"type": "AudioSource", "clip": "disapproval"},
    {"type": "sonidoDesaprobacion", "darVida": "extra_life"}]})";

class MatchWorld : public ::testing::Test {
 protected:
  MatchWorld()
      : prefs(fw::PreferenceStore::InMemory(log)),
        random(7),
        audio(&log),
        engine(log),
        loader(engine, registry, KESTRUMBLE_SOURCE_DIR "/assets") {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { logLines.emplace_back(line); });
    fw::RegisterAudioComponents(registry);
    fw::RegisterAnimationComponents(registry);
    fw::RegisterGraphicsComponents(registry);
    fw::RegisterUiComponents(registry);
    fw::RegisterPhysicsComponents(registry);
    RegisterMatchCore(registry);
    RegisterPlayer(registry);
    engine.SetSceneBuilder(&loader);
    engine.SetPhysics(&world);
    engine.SetPrefs(prefs.get());
    engine.SetRandom(&random);
    engine.SetAudio(&audio);
  }

  /// The core part, the player part and any extra objects, as the match scene would have them.
  void LoadMatch(const std::string& extraObjects = "") {
    std::string text = R"({"scene": "Juego", "include": ["juego_core.json"], "objects": [)";
    text += kPlayerPart;
    if (!extraObjects.empty()) text += "," + extraObjects;
    text += "]}";
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    std::string error;
    ASSERT_TRUE(loader.BuildSceneFromText(text, "juego_test.json", roots, error)) << error;
    for (auto& r : roots) engine.AddRoot(std::move(r));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02);
  }
  /// Runs frames until the scene time reaches `seconds` (the first frame is at 0).
  void RunUntil(double seconds) {
    for (int guard = 0; engine.clock().time() + 1e-9 < seconds && guard < 100000; ++guard) engine.Frame(0.02);
  }
  double now() const { return engine.clock().time(); }

  fw::GameObject& At(std::string_view path) {
    fw::GameObject* o = engine.Find(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  culoMov& culo() { return *At("culo").GetComponent<culoMov>(); }
  piscinaDeObjetos& piscina() { return *piscinaDeObjetos::Instance(); }
  movimientoPlayer& player() { return *At("Player").GetComponent<movimientoPlayer>(); }
  /// Drop-sound plays on the enemy's own source since the last call.
  int TakeDropSounds() {
    int n = 0;
    for (const auto& e : audio.TakeEvents())
      if (e.kind == fw::AudioEvent::Kind::kPlay && e.clip == "drop") ++n;
    return n;
  }

  // Declared first so they outlive the engine, whose teardown still reports.
  std::vector<std::string> logLines;
  fw::DebugLog log;
  std::unique_ptr<fw::PreferenceStore> prefs;
  fw::Random random;
  fw::RecordingAudioBackend audio;
  fw::Box2DWorld world;
  fw::ComponentRegistry registry;
  fw::Engine engine;
  fw::SceneLoader loader;
};

}  // namespace match_test
