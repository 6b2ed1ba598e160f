// The points pop-up: a pooled world-space label showing "+" and the points of
// a catch at the current level, rising by its template's own motion and handed
// back to its pool once it reaches y >= 0.55.
#pragma once

#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/ui/text_label.h"

class objetoPuntos : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "objetoPuntos";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFirstTick() override;
  void OnFrameTick() override;

  static constexpr float kLineaArriba = 0.55f;  // world units

  fw::Handle<fw::TextLabel> miText;

 private:
  void Actualizar();
};
