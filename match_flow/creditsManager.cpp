#include "match_flow/creditsManager.h"

#include <algorithm>

#include "framework/runtime/engine.h"
#include "framework/runtime/single_instance.h"
#include "framework/storage/preference_store.h"

namespace {
constexpr std::string_view kCredits = "_credits";
constexpr std::string_view kCreditoInicial = "_creditoInicial";
}  // namespace

void creditsManager::Describe(fw::FieldVisitor& f) {
  f.Action("CargarCreditos", [this](int cantidad) { CargarCreditos(cantidad); });
  f.Action("GastarCreditos", [this](int cantidad) { GastarCreditos(cantidad); });
}

void creditsManager::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }

void creditsManager::OnFirstTick() {
  fw::PreferenceStore& store = engine().prefs();
  creditoInicial = store.GetInt(kCreditoInicial);
  // The starting credit; "_creditoInicial" is only written once a credit is
  // earned or spent, so until then every load grants it again.
  if (creditoInicial == 0) {
    credits = 1;
    store.SetInt(kCredits, 1);
  }
  if (const int stored = store.GetInt(kCredits); stored != 0) credits = stored;
}

// A stored 0 leaves the working count as it was.
void creditsManager::OnFrameTick() {
  if (const int stored = storedCredits_.Get(engine().prefs()); stored != 0) credits = stored;
}

void creditsManager::MarkFirstCreditUsed() {
  creditoInicial = 1;
  engine().prefs().SetInt(kCreditoInicial, 1);
}

void creditsManager::CargarCreditos(int cantidad) {
  MarkFirstCreditUsed();
  credits += cantidad;
  engine().prefs().SetInt(kCredits, credits);
}

// Two presses of the restart button before the scene reloads must not spend
// a credit the player does not have: a negative balance would corrupt the
// count and unlock free restarts in every later scene.
void creditsManager::GastarCreditos(int cantidad) {
  if (credits <= 0) return;
  MarkFirstCreditUsed();
  credits = std::max(0, credits - cantidad);
  engine().prefs().SetInt(kCredits, credits);
}
