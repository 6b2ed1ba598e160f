// Ten faces revealed one by one, two seconds of game time apart, starting
// two seconds after the first tick.
#pragma once

#include <array>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class gestorCaritas : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "gestorCaritas";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFirstTick() override;

  // carita1 .. carita10, in reveal order.
  fw::Handle<fw::GameObject> carita1, carita2, carita3, carita4, carita5;
  fw::Handle<fw::GameObject> carita6, carita7, carita8, carita9, carita10;

 private:
  std::array<fw::Handle<fw::GameObject>*, 10> Caritas();
  fw::Routine _MostrarCaritas();
};
