#include "player/instanciadorPlayer.h"

#include "framework/runtime/engine.h"

void instanciadorPlayer::OnFirstTick() {
  // Placed as the template is, at the top level; the copy runs on its own.
  engine().Instantiate(player);
}
