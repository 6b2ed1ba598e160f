/*
 * Copies the running match into a GameState by asking each manager's Instance(), the "Player"
 * object and the preferences. A source that is absent is skipped, so its optionals stay empty
 * instead of reading as zero. Two helpers turn a falling object's component into a name and a
 * float into its exact bits.
 */
#include "app/game_probe.h"

#include <bit>
#include <cstdio>

#include "framework/audio/audio_source.h"
#include "framework/storage/preference_store.h"
#include "match_core/_EspC_.h"
#include "match_core/_Vel_.h"
#include "match_core/caca.h"
#include "match_core/culoMov.h"
#include "match_core/levelManager.h"
#include "match_core/scoreManager.h"
#include "match_core/vida.h"
#include "match_flow/gestorGameOver.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"

namespace app {

std::string VelocidadBits(float value) {
  // Eight digits and the terminator take 9 bytes; 1.0f gives "3f800000".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", std::bit_cast<std::uint32_t>(value));
  return buffer;
}

const char* FallingKind(const fw::GameObject& object) {
  // The first match wins, and the results are string literals, so callers never free them.
  if (object.GetComponent<caca>()) return "caca";
  if (object.GetComponent<vida>()) return "vida";
  if (object.GetComponent<_Vel_>()) return "_Vel_";
  if (object.GetComponent<_EspC_>()) return "_EspC_";
  return nullptr;
}

GameState ReadGameState(fw::Engine& engine) {
  GameState s;
  if (culoMov* enemy = culoMov::Instance()) {
    s.velocidad = enemy->velocidad;
    s.tiempoDisparo = enemy->tiempoDisparo;
    if (fw::AudioSource* hum = enemy->miAudio2.get()) s.pitch = hum->pitch();
    const fw::Vec3 p = enemy->gameObject().position();
    s.enemyX = p.x;
    s.enemyY = p.y;
  }
  if (levelManager* level = levelManager::Instance()) s.level = level->_level;
  if (scoreManager* score = scoreManager::Instance()) {
    s.score = score->score;
    s.valorPuntos = score->valorPuntos;
  }
  if (livesManager* lives = livesManager::Instance()) s.lives = lives->lives;
  if (BarraEnergia* bar = BarraEnergia::Instance()) s.energy = bar->cantidadBarra;
  if (fw::GameObject* player = engine.Find("Player")) {
    // Position is stored only along with the movement component, so the three player values are
    // set or missing together.
    if (auto* movement = player->GetComponent<movimientoPlayer>()) {
      const fw::Vec3 p = player->position();
      s.playerX = p.x;
      s.playerY = p.y;
      s.playerVelocidad = movement->velocidad;
    }
  }
  // Read from preferences, not a manager, so both are filled in whatever scene is loaded.
  s.credits = engine.prefs().GetInt("_credits");
  s.storedScore = engine.prefs().GetInt("_score");
  // Before its first tick the scene's panels are as the file has them, not yet in the play state.
  if (gestorGameOver* flow = gestorGameOver::Instance(); flow && flow->started()) {
    // Without a started flow or a panel, gameOver keeps its default false, so false alone does not
    // prove a match is running.
    if (fw::GameObject* panel = flow->GameOver_Panel.get()) s.gameOver = panel->activeInScene();
  }
  return s;
}

}  // namespace app
