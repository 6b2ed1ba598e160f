/*
 * Registers the six match-flow behaviours with the caller's registry, among them the
 * creditsManager that restartManager spends through and the gestorGameOver that movimientoPlayer
 * calls.
 */
#include "match_flow/register_match_flow.h"

#include "match_flow/LeaderboardManager.h"
#include "match_flow/QuitarJuego.h"
#include "match_flow/ajustesAudio.h"
#include "match_flow/creditsManager.h"
#include "match_flow/gestorGameOver.h"
#include "match_flow/restartManager.h"

void RegisterMatchFlow(fw::ComponentRegistry& registry) {
  registry.Register<gestorGameOver>();
  registry.Register<creditsManager>();
  registry.Register<restartManager>();
  registry.Register<QuitarJuego>();
  registry.Register<LeaderboardManager>();
  registry.Register<ajustesAudio>();
}
