// The energy: six steps, one lost per missed dropping, shown through flags on
// a green and a yellow bar. Flags are only ever set, never cleared.
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

namespace fw {
class Animator;
}

class BarraEnergia : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "BarraEnergia";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;

  static BarraEnergia* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<BarraEnergia> _instance;

  /// Takes `cantidad` steps, with no lower clamp.
  void DisminuirBarra(int cantidad);

  // Fields in declared order.
  fw::Handle<fw::Animator> barraVerde;
  fw::Handle<fw::Animator> barraAmarillo;
  int cantidadBarra = 6;  // energy steps left; may go below 0
};
