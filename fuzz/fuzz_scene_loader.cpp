// Scene text with every class of the game registered, as the game loads it:
// any input is built whole or refused with a message, never a crash, a leak
// or undefined behaviour. Parts it includes come from the real assets folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/animation/register_animation_components.h"
#include "framework/audio/register_audio_components.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/input/register_input_components.h"
#include "framework/physics/register_physics_components.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"
#include "framework/scenes/component_registry.h"
#include "framework/scenes/scene_loader.h"
#include "framework/ui/register_ui_components.h"
#include "localisation/register_localisation.h"
#include "match_core/register_match_core.h"
#include "match_flow/register_ads.h"
#include "match_flow/register_match_flow.h"
#include "player/register_player.h"

namespace {

struct Loader {
  fw::DebugLog log;
  fw::Engine engine{log};
  fw::ComponentRegistry registry;
  std::unique_ptr<fw::SceneLoader> loader;
  Loader() {
    fw::RegisterAudioComponents(registry);
    fw::RegisterAnimationComponents(registry);
    fw::RegisterGraphicsComponents(registry);
    fw::RegisterUiComponents(registry);
    fw::RegisterInputComponents(registry);
    fw::RegisterPhysicsComponents(registry);
    RegisterMatchCore(registry);
    RegisterPlayer(registry);
    RegisterMatchFlow(registry);
    RegisterAds(registry);
    RegisterLocalisation(registry);
    loader = std::make_unique<fw::SceneLoader>(engine, registry, KESTRUMBLE_ASSETS);
    loader->SetVariable("AD_GAME_ID", "1234567");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Loader* world = new Loader();  // lives for the whole run, as the game's loader does
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<fw::GameObject>> roots;
  std::string error;
  const bool built = world->loader->BuildSceneFromText(text, "fuzz.json", roots, error);
  if (!built && error.empty()) {
    std::fprintf(stderr, "refused without a message\n");
    std::abort();
  }
  if (!built && !roots.empty()) {
    std::fprintf(stderr, "a refused scene left objects behind\n");
    std::abort();
  }
  return 0;
}
