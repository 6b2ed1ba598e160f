// Says on the game-over panel how the match ended: shows the notice for the
// resource that ran out (hearts before energy when both did in one frame)
// and hides the other. While both last, neither shows.
#pragma once

#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/handle.h"

class finPartida : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "finPartida";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFirstTick() override { Mostrar(); }
  void OnFrameTick() override { Mostrar(); }

  fw::Handle<fw::GameObject> sinVidasTx;
  fw::Handle<fw::GameObject> sinEnergiaTx;

 private:
  void Mostrar();
};
