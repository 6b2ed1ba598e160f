// The match core's real scene part and templates, loaded into the shared
// engine world with the physics world and a seeded random source; a small
// player part (the character with one bucket, the lives, the energy and the
// sounds, no hearts or bars shown) with the real player classes. Frames run
// at a fixed 0.02 s.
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
#include "framework/runtime/random.h"
#include "framework/ui/register_ui_components.h"
#include "match_core/culoMov.h"
#include "match_core/piscinaDeObjetos.h"
#include "match_core/register_match_core.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
#include "player/register_player.h"
#include "player/sonidoDesaprobacion.h"
#include "tests/support/engine_world.h"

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

// The match core's services beyond the shared world, built before the engine and kept after it.
struct MatchServices {
  fw::Random random{7};
  fw::Box2DWorld world;
};

class MatchWorld : public ::testing::Test, public MatchServices, public test_support::EngineWorld {
 protected:
  MatchWorld() {
    fw::RegisterAudioComponents(registry);
    fw::RegisterAnimationComponents(registry);
    fw::RegisterGraphicsComponents(registry);
    fw::RegisterUiComponents(registry);
    fw::RegisterPhysicsComponents(registry);
    RegisterMatchCore(registry);
    RegisterPlayer(registry);
    engine.SetPhysics(&world);
    engine.SetRandom(&random);
  }

  /// The core part, the player part and any extra objects, as the match scene would have them.
  void LoadMatch(const std::string& extraObjects = "") {
    std::string text = R"({"scene": "Juego", "include": ["juego_core.json"], "objects": [)";
    text += kPlayerPart;
    if (!extraObjects.empty()) text += "," + extraObjects;
    text += "]}";
    LoadSceneOrFail(text, "juego_test.json");
  }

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
};

}  // namespace match_test
