/*
 * Registers the player folder's eleven behaviours, including livesManager and BarraEnergia, whose
 * instances movimientoPlayer and finPartida read.
 */
#include "player/register_player.h"

#include "player/BarraEnergia.h"
#include "player/Translate.h"
#include "player/finPartida.h"
#include "player/gestorCaritas.h"
#include "player/instanciadorPlayer.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
#include "player/reloj.h"
#include "player/relojFinal.h"
#include "player/reproducirSonidos.h"
#include "player/sonidoDesaprobacion.h"

// A new behaviour in this folder needs its include and a line here before scene data can name it.
void RegisterPlayer(fw::ComponentRegistry& registry) {
  registry.Register<movimientoPlayer>();
  registry.Register<livesManager>();
  registry.Register<BarraEnergia>();
  registry.Register<sonidoDesaprobacion>();
  registry.Register<Translate>();
  registry.Register<reloj>();
  registry.Register<relojFinal>();
  registry.Register<gestorCaritas>();
  registry.Register<reproducirSonidos>();
  registry.Register<instanciadorPlayer>();
  registry.Register<finPartida>();
}
