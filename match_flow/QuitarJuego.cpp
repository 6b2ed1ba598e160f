#include "match_flow/QuitarJuego.h"

#include "framework/runtime/engine.h"
#include "framework/storage/preference_store.h"

void QuitarJuego::Describe(fw::FieldVisitor& f) {
  f.Action("CargarNivel_Score_0", [this](const std::string& nombre) { CargarNivel_Score_0(nombre); });
  f.Action("CargarNivel", [this](const std::string& nombre) { CargarNivel(nombre); });
  f.Action("QuitarElJuego", [this] { QuitarElJuego(); });
  f.Action("Restart", [this] { Restart(); });
}

// The score is cleared before the load is requested, so the next scene's first
// tick already reads 0. A scene name the game does not have is refused (and
// logged by the engine) without throwing the score away.
void QuitarJuego::CargarNivel_Score_0(const std::string& NombreNivel) {
  if (engine().IsSceneRegistered(NombreNivel)) engine().prefs().SetInt("_score", 0);
  engine().LoadScene(NombreNivel);
}

void QuitarJuego::CargarNivel(const std::string& NombreNivel) { engine().LoadScene(NombreNivel); }

void QuitarJuego::QuitarElJuego() { engine().Quit(); }

void QuitarJuego::Restart() { engine().LoadScene(engine().activeSceneName()); }
