#include "match_flow/gestorGameOver.h"

#include "framework/device/device_info.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/single_instance.h"
#include "framework/storage/preference_store.h"
#include "match_flow/LeaderboardManager.h"

namespace {

// Scene references are optional: a missing object is simply left alone.
void Show(const fw::Handle<fw::GameObject>& object, bool on) {
  if (auto* o = object.get()) o->SetActive(on);
}

}  // namespace

void gestorGameOver::Describe(fw::FieldVisitor& f) {
  f.Field("GameOver_Panel", GameOver_Panel);
  f.Field("GOManager", GOManager);
  f.Field("CargarCreditosTx", CargarCreditosTx);
  f.Field("botonRestart", botonRestart);
  f.Field("culo", culo);
  f.Field("joystickObject", joystickObject);
  f.Field("Player", Player);
  f.Field("miAudio", miAudio);
  f.Field("miAudioDos", miAudioDos);
  f.Field("Pausa_Panel", Pausa_Panel);
  f.Field("botonPausa", botonPausa);
  f.Field("botonCreditos", botonCreditos);
  f.Field("botonRankingDos", botonRankingDos);
  f.Field("ponerNick", ponerNick);
  f.Field("LeaderBoard", LeaderBoard);
  f.Field("TxNecesitasInternet", TxNecesitasInternet);
  f.Field("musicaFinal", musicaFinal);
  f.Action("Pausa", [this] { Pausa(); });
  f.Action("UnPause", [this] { UnPause(); });
  f.Action("ComprobacionInternet", [this] { ComprobacionInternet(); });
  f.Action("GuardarNombre", [this] { GuardarNombre(); });
}

void gestorGameOver::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }

int gestorGameOver::ReadStoredScore() { return storedScore_.Get(engine().prefs()); }

// The play state, row by row in the order the screen table gives.
void gestorGameOver::OnFirstTick() {
  Show(TxNecesitasInternet, false);
  Show(GameOver_Panel, false);
  Show(GOManager, false);
  Show(CargarCreditosTx, false);
  Show(botonRestart, false);
  Show(culo, true);
  Show(joystickObject, true);
  Show(Player, true);
  if (auto* music = miAudio.get()) music->Play();
  Show(Pausa_Panel, false);
  Show(botonPausa, true);
  Show(botonCreditos, true);
  Show(botonRankingDos, false);
  Show(ponerNick, false);
  Show(LeaderBoard, false);
  // Made ready now, while the scene loads: rendering a clip on the game-over
  // frame itself would hold the sting back.
  if (auto* sound = miAudioDos.get()) sound->Stop();
  if (auto* music = musicaFinal.get()) music->Stop();
}

void gestorGameOver::OnFrameTick() { score = ReadStoredScore(); }

// The game-over state; the time scale is left as it is.
void gestorGameOver::GameOver() {
  Show(GameOver_Panel, true);
  Show(GOManager, true);
  Show(CargarCreditosTx, false);
  Show(botonRestart, false);
  Show(culo, false);
  Show(joystickObject, false);
  Show(Player, false);
  if (auto* music = miAudio.get()) music->Stop();
  if (auto* sound = miAudioDos.get()) sound->Play();
  if (musicaFinal) StartRoutine(_musicaTrasSting());
  Show(Pausa_Panel, false);
  Show(botonPausa, false);
  Show(botonCreditos, false);
  Show(ponerNick, true);
  Show(botonRankingDos, true);
  Show(LeaderBoard, false);
  // The stored score as it is now: the panel shows this value, and a miss or
  // catch earlier in this very frame is already in it (the frame tick's copy is not).
  score = ReadStoredScore();
  finalScore_ = score;
  if (auto* board = LeaderboardManager::Instance()) board->SendLeaderboard(score);
}

// Pause is the time scale itself; scales other than exactly 0 or 1 are left alone.
void gestorGameOver::Pausa() {
  fw::Clock& clock = engine().clock();
  if (clock.timeScale() == 1.0f) {
    if (auto* music = miAudio.get()) music->Stop();
    Show(Pausa_Panel, true);
    clock.SetTimeScale(0.0f);
  } else if (clock.timeScale() == 0.0f) {
    if (auto* music = miAudio.get()) music->Play();  // from its start: it was stopped
    Show(Pausa_Panel, false);
    clock.SetTimeScale(1.0f);
  }
}

void gestorGameOver::UnPause() {
  fw::Clock& clock = engine().clock();
  if (clock.timeScale() == 0.0f) clock.SetTimeScale(1.0f);
}

// Shows the notice only; a reachable network never hides it again. What
// must be reachable is the board in use: one in the game needs no network.
void gestorGameOver::ComprobacionInternet() {
  if (!engine().leaderboard().NeedsNetwork()) return;
  if (!engine().device().InternetReachable()) Show(TxNecesitasInternet, true);
}

// The screen stays for as long as the player likes (a name, the table, a
// video): after the sting a quiet loop keeps it from going dead silent.
fw::Routine gestorGameOver::_musicaTrasSting() {
  co_await fw::NextFrame{};  // the sting's voice reports playing from the frame after its start
  while (miAudioDos && miAudioDos->isPlaying()) co_await fw::NextFrame{};
  if (auto* music = musicaFinal.get()) music->Play();
}

void gestorGameOver::GuardarNombre() { StartRoutine(_gestionLeaderboard()); }

// Each step fires its request and moves on; results come back through the
// leaderboard manager's handlers in whatever order the service answers.
fw::Routine gestorGameOver::_gestionLeaderboard() {
  // The score of the game over, fixed now: frames pass before it is sent.
  const int submitted = finalScore_.value_or(ReadStoredScore());
  co_await fw::NextFrame{};
  if (auto* board = LeaderboardManager::Instance()) board->SubmitNameButton();
  co_await fw::NextFrame{};
  if (auto* board = LeaderboardManager::Instance()) board->SendLeaderboard(submitted);
  co_await fw::NextFrame{};
  Show(LeaderBoard, true);
  co_await fw::NextFrame{};
  if (auto* board = LeaderboardManager::Instance()) board->GetLeaderBoard();
  co_await fw::WaitSeconds{2.0f};
  if (auto* board = LeaderboardManager::Instance()) board->GetLeaderBoard();
}
