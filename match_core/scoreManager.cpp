/*
 * Holds the score and keeps a saved integer and a zero-padded text in step with it. DarPuntos and
 * QuitarPuntos clamp, save and rewrite the text in one call. OnFrameTick rewrites the text as
 * well, which also picks up a reset or a direct write to the public score field, though such a
 * write is not saved until the next Guardar.
 */
#include "match_core/scoreManager.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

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

std::string scoreManager::Padded(int value) {
  std::string text;
  WritePadded(value, text);
  return text;
}

void scoreManager::WritePadded(int value, std::string& out) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 16 characters hold any int
  const auto length = static_cast<std::size_t>(end - digits);
  char text[kDigits + sizeof digits];
  // For 1250 the length is 4, so four zeros go in front and give "00001250"; a ten-digit score
  // gets none.
  const std::size_t fill = length < kDigits ? kDigits - length : 0;
  std::memset(text, '0', fill);
  std::memcpy(text + fill, digits, length);
  const std::string_view padded(text, fill + length);
  if (out != padded) out.assign(padded);
}

void scoreManager::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }

void scoreManager::OnFirstTick() {
  engine().prefs().PrepareKey(kScoreKey);  // a first run's first catch saves a new key
  // A reloaded match continues the stored score; a stored 0 leaves the scene's value.
  if (const int guardado = engine().prefs().GetInt(kScoreKey); guardado != 0) score = guardado;
  WritePadded(score, scoreString);
}

void scoreManager::OnFrameTick() {
  WritePadded(score, scoreString);
  levelManager* nivel = levelManager::Instance();
  // Level 3 makes valorPuntos 75; without a level manager, or with a level outside 1 to 16, the
  // previous value stays.
  if (nivel && nivel->_level >= 1 && nivel->_level <= kNivelMaximo) valorPuntos = kPuntosPorNivel * nivel->_level;
}

void scoreManager::DarPuntos(int puntos) {
  // Widening before the addition avoids int overflow: 2147483647 plus 25 reaches Acotado intact
  // and comes back as 2147483647.
  score = Acotado(static_cast<long long>(score) + puntos);
  Guardar();
  WritePadded(score, scoreString);
}

void scoreManager::QuitarPuntos(int puntos) {
  score = Acotado(static_cast<long long>(score) - puntos);
  Guardar();
  WritePadded(score, scoreString);
}

void scoreManager::ResetearPuntos() {
  score = 0;
  Guardar();
}

void scoreManager::Guardar() { engine().prefs().SetInt(kScoreKey, score); }
