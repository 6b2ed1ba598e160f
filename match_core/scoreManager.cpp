#include "match_core/scoreManager.h"

#include <limits>

#include "framework/runtime/format.h"
#include "framework/runtime/single_instance.h"
#include "framework/storage/preference_store.h"
#include "match_core/levelManager.h"

namespace {
constexpr std::size_t kDigits = 8;
constexpr int kPuntosPorNivel = 25;
constexpr int kNivelMaximo = 16;

// Never below 0; an absurd total stops at the largest int instead of wrapping round.
int Acotado(long long total) {
  if (total < 0) return 0;
  if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(total);
}
}  // namespace

void scoreManager::Describe(fw::FieldVisitor& f) {
  f.Field("score", score);
  f.Field("scoreString", scoreString);
  f.Field("valorPuntos", valorPuntos);
  f.Action("ResetearPuntos", [this] { ResetearPuntos(); });
}

std::string scoreManager::Padded(int value) { return fw::PadLeft(fw::FormatInt(value), kDigits, '0'); }

void scoreManager::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }

void scoreManager::OnFirstTick() {
  engine().prefs().PrepareKey(kScoreKey);  // a first run's first catch saves a new key
  // A reloaded match continues the stored score; a stored 0 leaves the scene's value.
  if (const int guardado = engine().prefs().GetInt(kScoreKey); guardado != 0) score = guardado;
  scoreString = Padded(score);
}

void scoreManager::OnFrameTick() {
  scoreString = Padded(score);
  levelManager* nivel = levelManager::Instance();
  if (nivel && nivel->_level >= 1 && nivel->_level <= kNivelMaximo) valorPuntos = kPuntosPorNivel * nivel->_level;
}

void scoreManager::DarPuntos(int puntos) {
  score = Acotado(static_cast<long long>(score) + puntos);
  Guardar();
  scoreString = Padded(score);
}

void scoreManager::QuitarPuntos(int puntos) {
  score = Acotado(static_cast<long long>(score) - puntos);
  Guardar();
  scoreString = Padded(score);
}

void scoreManager::ResetearPuntos() {
  score = 0;
  Guardar();
}

void scoreManager::Guardar() { engine().prefs().SetInt(kScoreKey, score); }
