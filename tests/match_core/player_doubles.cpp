/*
 * Gives the player classes bodies that do no game work: calls that falling objects make on them
 * raise a counter, and most lifecycle hooks are empty. All counts go to one shared record, which
 * tests read and reset through llamadas(). These definitions take the place of the real ones, so a
 * program can link only one of the two sets.
 */
#include "tests/match_core/player_doubles.h"

#include "framework/runtime/single_instance.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
#include "player/sonidoDesaprobacion.h"

namespace dobles {
// The local static is created on the first call and lives until the program ends, so counts carry
// over between tests unless reset.
Llamadas& llamadas() {
  static Llamadas l;
  return l;
}
}  // namespace dobles

void movimientoPlayer::Describe(fw::FieldVisitor&) {}
void movimientoPlayer::OnCreate() {}
void movimientoPlayer::OnFirstTick() {}
void movimientoPlayer::OnFrameTick() {}
void movimientoPlayer::OnPhysicsTick() {}
void movimientoPlayer::OnTouchPress(const fw::PointerEvent&) {}
void movimientoPlayer::OnTouchDrag(const fw::PointerEvent&) {}
void movimientoPlayer::PWUP_Vel() { ++dobles::llamadas().pwupVel; }
void movimientoPlayer::PWUP_EspC() { ++dobles::llamadas().pwupEspC; }
void movimientoPlayer::Damage() { ++dobles::llamadas().damage; }
void movimientoPlayer::DarVida() { ++dobles::llamadas().darVida; }

void livesManager::Describe(fw::FieldVisitor&) {}
// Registration is kept, unlike the other hooks, so that code using the single instance finds this
// object.
void livesManager::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }
void livesManager::OnFirstTick() {}
void livesManager::OnFrameTick() {}
// Only the counter moves; the number of lives stays as it was.
void livesManager::Damage() { ++dobles::llamadas().livesDamage; }
void livesManager::DarVida() { ++dobles::llamadas().livesDarVida; }

void BarraEnergia::Describe(fw::FieldVisitor&) {}
void BarraEnergia::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }
void BarraEnergia::OnFirstTick() {}
void BarraEnergia::OnFrameTick() {}

void sonidoDesaprobacion::Describe(fw::FieldVisitor&) {}
void sonidoDesaprobacion::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }
void sonidoDesaprobacion::ReproducirSonido() { ++dobles::llamadas().desaprobacion; }
void sonidoDesaprobacion::SonidoDarVida() { ++dobles::llamadas().sonidoDarVida; }
