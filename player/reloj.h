// A running clock: seconds of game time so far, shown with at most seven
// significant digits and at least two characters ("05", "12.5").
#pragma once

#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

namespace fw {
class PlainText;
}

class reloj : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "reloj";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFrameTick() override;
  /// `seconds` as the clock shows them, into `out` (its capacity reused).
  static void Escribir(float seconds, std::string& out);

  // Fields in declared order.
  fw::Handle<fw::PlainText> contador;
  float tiempo = 0.0f;  // seconds; only grows

 private:
  std::string texto_;  // composed here every frame, reusing its capacity
};
