/*
 * Reads the enemy's speed on each frame tick, finds the band that holds it and keeps the band's
 * number in `_level`, which idioma shows.
 */
#include "match_core/levelManager.h"

#include "framework/runtime/single_instance.h"
#include "match_core/culoMov.h"

namespace {
constexpr int kNiveles = 16;
// Level n holds kDesde[n-1] <= speed < kHasta[n-1], single-precision bounds.
constexpr float kDesde[kNiveles] = {0.05f, 0.25f, 0.50f, 0.75f, 1.00f, 1.25f, 1.50f, 1.75f,
                                    2.00f, 2.25f, 2.50f, 2.75f, 3.00f, 3.25f, 3.50f, 3.75f};
constexpr float kHasta[kNiveles] = {0.25f, 0.50f, 0.75f, 1.00f, 1.25f, 1.50f, 1.75f, 2.00f,
                                    2.25f, 2.50f, 2.75f, 3.00f, 3.25f, 3.50f, 3.75f, 4.00f};
}  // namespace

void levelManager::Describe(fw::FieldVisitor& f) { f.Field("_level", _level); }

void levelManager::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }

// For 1.30 only i = 5 fits (1.25 <= 1.30 < 1.50), which gives level 6.
int levelManager::NivelDe(float velocidad) {
  int nivel = 0;
  for (int i = 0; i < kNiveles; ++i)
    if (kDesde[i] <= velocidad && velocidad < kHasta[i]) nivel = i + 1;
  return nivel;
}

void levelManager::OnFrameTick() {
  culoMov* culo = culoMov::Instance();
  // With no enemy in the scene the last level stands.
  if (!culo) return;
  // 4.00 lies in no band: the level simply stays 16.
  if (const int nivel = NivelDe(culo->velocidad); nivel != 0) _level = nivel;
}
