// Switches the match scene between its play and game-over screens, toggles
// pause through the time scale, shows the internet notice and runs the
// name-saving routine that feeds the leaderboard. Single instance per scene.
#pragma once

#include <optional>
#include <string_view>

#include "framework/audio/audio_source.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/handle.h"
#include "framework/storage/preference_reader.h"

class gestorGameOver : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "gestorGameOver";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;

  /// Called once by the player when lives or energy run out.
  void GameOver();
  /// User-interface actions.
  void Pausa();
  void UnPause();
  void ComprobacionInternet();
  void GuardarNombre();

  static gestorGameOver* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<gestorGameOver> _instance;

  fw::Handle<fw::GameObject> GameOver_Panel;
  fw::Handle<fw::GameObject> GOManager;
  fw::Handle<fw::GameObject> CargarCreditosTx;
  fw::Handle<fw::GameObject> botonRestart;
  fw::Handle<fw::GameObject> culo;
  fw::Handle<fw::GameObject> joystickObject;
  fw::Handle<fw::GameObject> Player;
  fw::Handle<fw::AudioSource> miAudio;
  fw::Handle<fw::AudioSource> miAudioDos;
  fw::Handle<fw::GameObject> Pausa_Panel;
  fw::Handle<fw::GameObject> botonPausa;
  fw::Handle<fw::GameObject> botonCreditos;
  fw::Handle<fw::GameObject> botonRankingDos;
  fw::Handle<fw::GameObject> ponerNick;
  fw::Handle<fw::GameObject> LeaderBoard;
  fw::Handle<fw::GameObject> TxNecesitasInternet;
  /// The calm loop of the game-over screen, started once the sting is over.
  fw::Handle<fw::AudioSource> musicaFinal;

  /// The stored score as read on the latest frame tick (tests read it).
  int scoreCopy() const { return score; }

 private:
  fw::Routine _gestionLeaderboard();
  fw::Routine _musicaTrasSting();
  int ReadStoredScore();

  int score = 0;  // copy of "_score"
  fw::PreferenceReader storedScore_{"_score"};
  std::optional<int> finalScore_;  // the stored score at the moment of game over
};
