// The player's credits, kept in the preference store under "_credits". A new
// player gets one credit (granted again on every load while "_creditoInicial"
// reads 0), a rewarded video earns one and a paid restart spends one.
#pragma once

#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/storage/preference_reader.h"

class creditsManager : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "creditsManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;

  /// Earns `cantidad` credits (the ad reward calls it with 1).
  void CargarCreditos(int cantidad);
  /// Spends `cantidad` credits; never takes the count below 0, and a spend at 0 changes nothing.
  void GastarCreditos(int cantidad);

  static creditsManager* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<creditsManager> _instance;

  int creditsCopy() const { return credits; }

 private:
  void MarkFirstCreditUsed();

  int credits = 0;         // the working count, kept equal to "_credits"
  int creditoInicial = 0;  // copy of "_creditoInicial"
  fw::PreferenceReader storedCredits_{"_credits"};
};
