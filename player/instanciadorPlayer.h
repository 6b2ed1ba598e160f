// Creates the player character from its template when the scene starts.
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/template.h"

class instanciadorPlayer : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "instanciadorPlayer";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override { f.Field("player", player); }

  void OnFirstTick() override;

  fw::TemplateRef player;
};
