/*
 * Turns the stored credit count into the state of the button and its notice on every frame, and
 * passes a press on to creditsManager.
 */
#include "match_flow/restartManager.h"

#include "framework/runtime/engine.h"
#include "framework/storage/preference_store.h"
#include "framework/ui/button.h"
#include "match_flow/creditsManager.h"

void restartManager::Describe(fw::FieldVisitor& f) {
  f.Field("texto", texto);
  f.Action("GastarCreditos", [this] { GastarCreditos(); });
}

void restartManager::GastarCreditos() {
  if (auto* manager = creditsManager::Instance()) manager->GastarCreditos(1);
}

void restartManager::Refresh() {
  if (const int stored = engine().prefs().GetInt("_credits"); stored != 0) credits = stored;
  // Only a positive count unlocks the button: an old negative balance must not.
  const bool canRestart = credits > 0;
  if (auto* notice = texto.get()) notice->SetActive(!canRestart);
  // The button is looked up on this behaviour's own object, so both must sit on the same one.
  if (auto* button = gameObject().GetComponent<fw::Button>()) button->SetInteractable(canRestart);
}
