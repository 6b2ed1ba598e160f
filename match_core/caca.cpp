/*
 * Turns the three ends of a dropping into calls on the score, lives, energy, sound and bucket
 * objects. Each is looked up when needed and skipped if absent, so one missing manager does not
 * stop the remaining effects.
 */
#include "match_core/caca.h"

#include "match_core/espuerta.h"
#include "match_core/scoreManager.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
#include "player/sonidoDesaprobacion.h"

void caca::Atrapado(fw::GameObject& cubo) {
  if (scoreManager* score = scoreManager::Instance()) score->DarPuntos(score->valorPuntos);
  if (espuerta* bucket = cubo.GetComponent<espuerta>()) bucket->DispararPuntos();
}

// The lives take their damage even when the body leads to no player.
void caca::Golpea(fw::GameObject& cuerpo) {
  if (movimientoPlayer* jugador = JugadorDe(cuerpo)) jugador->Damage();
  if (livesManager* vidas = livesManager::Instance()) vidas->Damage();
}

void caca::Fallado() {
  if (BarraEnergia* barra = BarraEnergia::Instance()) barra->cantidadBarra -= 1;
  if (scoreManager* score = scoreManager::Instance()) score->QuitarPuntos(score->valorPuntos);
  if (sonidoDesaprobacion* sonido = sonidoDesaprobacion::Instance()) sonido->ReproducirSonido();
}
