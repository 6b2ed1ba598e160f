#include "player/register_player.h"

void RegisterPlayer(fw::ComponentRegistry& /*registry*/) {}
