// The bucket power-up: bucket or body, the same; missed, nothing.
#pragma once

#include <string_view>

#include "match_core/objetoCayendo.h"

class _EspC_ : public objetoCayendo {
 public:
  static constexpr std::string_view kTypeName = "_EspC_";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void Atrapado(fw::GameObject& cubo) override;
  void Golpea(fw::GameObject& cuerpo) override;
};
