// An extra life: bucket or body, the same half heart back; missed, nothing.
#pragma once

#include <string_view>

#include "match_core/objetoCayendo.h"

class vida : public objetoCayendo {
 public:
  static constexpr std::string_view kTypeName = "vida";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void Atrapado(fw::GameObject& cubo) override;
  void Golpea(fw::GameObject& cuerpo) override;
};
