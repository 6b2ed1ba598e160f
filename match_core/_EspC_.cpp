/*
 * Passes a bucket catch on to the body hit, which calls PWUP_EspC on the player and plays the
 * sound even when no player is found.
 */
#include "match_core/_EspC_.h"

#include "player/movimientoPlayer.h"
#include "player/sonidoDesaprobacion.h"

void _EspC_::Atrapado(fw::GameObject& cubo) { Golpea(cubo); }

void _EspC_::Golpea(fw::GameObject& cuerpo) {
  if (movimientoPlayer* jugador = JugadorDe(cuerpo)) jugador->PWUP_EspC();
  if (sonidoDesaprobacion* sonido = sonidoDesaprobacion::Instance()) sonido->SonidoDarVida();
}
