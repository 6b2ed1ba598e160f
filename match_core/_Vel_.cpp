/*
 * Passes a bucket catch on to the body hit, which calls PWUP_Vel and plays the sound even without
 * a player.
 */
#include "match_core/_Vel_.h"

#include "player/movimientoPlayer.h"
#include "player/sonidoDesaprobacion.h"

void _Vel_::Atrapado(fw::GameObject& cubo) { Golpea(cubo); }

void _Vel_::Golpea(fw::GameObject& cuerpo) {
  if (movimientoPlayer* jugador = JugadorDe(cuerpo)) jugador->PWUP_Vel();
  if (sonidoDesaprobacion* sonido = sonidoDesaprobacion::Instance()) sonido->SonidoDarVida();
}
