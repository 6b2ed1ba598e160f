// Scene changes and quitting, as user-interface actions. Leaving the match
// through CargarNivel_Score_0 clears the stored score; Restart keeps it, so the
// next match continues the score of the one that ended.
#pragma once

#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"

class QuitarJuego : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "QuitarJuego";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void CargarNivel_Score_0(const std::string& NombreNivel);
  void CargarNivel(const std::string& NombreNivel);
  void QuitarElJuego();
  /// Loads the active scene again, by its name.
  void Restart();
};
