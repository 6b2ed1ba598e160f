/*
 * Passes one life gain to both the touched player and the lives manager, skipping whichever is
 * absent.
 */
#include "match_core/vida.h"

#include "player/livesManager.h"
#include "player/movimientoPlayer.h"

void vida::Atrapado(fw::GameObject& cubo) { Golpea(cubo); }

void vida::Golpea(fw::GameObject& cuerpo) {
  if (movimientoPlayer* jugador = JugadorDe(cuerpo)) jugador->DarVida();
  if (livesManager* vidas = livesManager::Instance()) vidas->DarVida();
}
