// Sits on the restart button: the button is enabled while its copy of the
// credit count is above 0, otherwise disabled with the `texto` notice shown.
// Its copy only ever takes non-zero stored values, so a button that has seen
// a credit stays enabled for the life of its scene object.
#pragma once

#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/handle.h"

class restartManager : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "restartManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFirstTick() override { Refresh(); }
  void OnFrameTick() override { Refresh(); }

  /// User-interface action: spends one credit through the credits manager.
  void GastarCreditos();

  fw::Handle<fw::GameObject> texto;  // the notice shown while there are no credits

  int creditsCopy() const { return credits; }

 private:
  void Refresh();

  int credits = 0;  // the last non-zero count read from the store
};
