// The flow world over the game's own assets with the components of every
// part registered and both scenes named as the game names them: for tests
// that build the shipped scenes whole.
#pragma once

#include "framework/input/register_input_components.h"
#include "framework/physics/register_physics_components.h"
#include "localisation/register_localisation.h"
#include "match_core/register_match_core.h"
#include "match_flow/register_ads.h"
#include "player/register_player.h"
#include "tests/match_flow/flow_world.h"

namespace flowtest {

class WholeGameWorld : public FlowWorld {
 public:
  WholeGameWorld() : FlowWorld(KESTRUMBLE_SOURCE_DIR "/assets") {
    fw::RegisterPhysicsComponents(registry);
    fw::RegisterInputComponents(registry);
    RegisterMatchCore(registry);
    RegisterPlayer(registry);
    RegisterLocalisation(registry);
    RegisterAds(registry);
    loader.SetVariable("AD_GAME_ID", "1234567");  // a setting of the build, any value here
    loader.AddScene("Juego", "juego.json");
    loader.AddScene("Menu", "menu.json");
  }
};

}  // namespace flowtest
