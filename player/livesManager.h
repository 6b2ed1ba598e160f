// The player's lives in half-hearts (6 down to 0), shown as three hearts of a
// half and a full image each, with two independent one-second protection
// windows: one after an accepted hit, one after a granted extra life.
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class livesManager : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "livesManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;

  static livesManager* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<livesManager> _instance;

  /// A dropping hit the body: half a heart, unless a hit was accepted less than a second ago.
  void Damage();
  /// An extra life: half a heart back (at most 6), unless one was granted less than a second ago.
  void DarVida();

  // Fields in declared order.
  fw::Handle<fw::GameObject> c1_medio, c2_medio, c3_medio;
  fw::Handle<fw::GameObject> c1_lleno, c2_lleno, c3_lleno;
  int lives = 6;              // half-hearts, 0..6
  bool controlLives = true;   // false during the window after a hit
  bool controlLives_ = true;  // false during the window after an extra life

 private:
  fw::Routine RestablecerSeguro();
  fw::Routine RestablecerSeguro_();
};
