/*
 * Refreshes the pop-up's text from the current level on its first tick and again every frame, so
 * an object taken from the pool again follows the level of the moment.
 */
#include "match_core/objetoPuntos.h"

#include "framework/runtime/format.h"
#include "match_core/levelManager.h"

namespace {
constexpr int kPuntosPorNivel = 25;
constexpr int kNivelMaximo = 16;
}  // namespace

void objetoPuntos::Describe(fw::FieldVisitor& f) { f.Field("miText", miText); }

void objetoPuntos::Actualizar() {
  levelManager* nivel = levelManager::Instance();
  fw::TextLabel* texto = miText.get();
  if (!nivel || !texto) return;
  const int l = nivel->_level;
  // A level outside 1..16 leaves the text as it was.
  if (l >= 1 && l <= kNivelMaximo) texto->SetText("+" + fw::FormatInt(kPuntosPorNivel * l));
}

void objetoPuntos::OnFirstTick() { Actualizar(); }

void objetoPuntos::OnFrameTick() {
  Actualizar();
  if (gameObject().position().y >= kLineaArriba) gameObject().SetActive(false);
}
