/*
 * Keeps the half-heart count and redraws the hearts from it every frame, so changing lives is
 * enough to change the picture. Damage and DarVida each close their own flag, change the count and
 * start a routine that reopens the flag. The flags are separate, so a recent hit does not block an
 * extra life, nor the reverse.
 */
#include "player/livesManager.h"

#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/single_instance.h"
#include "player/sonidoDesaprobacion.h"

namespace {
void Activar(const fw::Handle<fw::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void livesManager::Describe(fw::FieldVisitor& f) {
  f.Field("c1_medio", c1_medio);
  f.Field("c2_medio", c2_medio);
  f.Field("c3_medio", c3_medio);
  f.Field("c1_lleno", c1_lleno);
  f.Field("c2_lleno", c2_lleno);
  f.Field("c3_lleno", c3_lleno);
}

void livesManager::OnCreate() {
  fw::RegisterSingleInstance(_instance, *this);
}

void livesManager::OnFirstTick() {
  lives = 6;
  for (auto* corazon : {&c1_medio, &c2_medio, &c3_medio, &c1_lleno, &c2_lleno, &c3_lleno}) Activar(*corazon, true);
}

void livesManager::OnFrameTick() {
  // Heart k shows its half at 2k - 1 half-hearts and its full image at 2k.
  if (lives < 0 || lives > 6) return;
  // With lives at 3, both images of the first heart and the half of the second are on: one and a
  // half hearts.
  Activar(c1_medio, lives >= 1);
  Activar(c2_medio, lives >= 3);
  Activar(c3_medio, lives >= 5);
  Activar(c1_lleno, lives >= 2);
  Activar(c2_lleno, lives >= 4);
  Activar(c3_lleno, lives >= 6);
}

void livesManager::Damage() {
  if (!controlLives) return;
  controlLives = false;
  // Stops at 0, so further hits cannot push the count below the range OnFrameTick draws.
  lives = lives - 1 > 0 ? lives - 1 : 0;
  StartRoutine(RestablecerSeguro());
}

void livesManager::DarVida() {
  if (!controlLives_) return;
  controlLives_ = false;
  lives += 1;
  if (sonidoDesaprobacion* sonidos = sonidoDesaprobacion::Instance()) sonidos->SonidoDarVida();
  // At full lives the gain goes to 7 and back to 6, yet the sound has played and the window still
  // opens.
  if (lives >= 6) lives = 6;
  StartRoutine(RestablecerSeguro_());
}

fw::Routine livesManager::RestablecerSeguro() {
  co_await fw::WaitSeconds{1.0f};
  controlLives = true;
}

fw::Routine livesManager::RestablecerSeguro_() {
  co_await fw::WaitSeconds{1.0f};
  controlLives_ = true;
}
