// A dropping: caught in a bucket it scores and sends up a pop-up; on the
// body it hurts; missed, it costs an energy step, a catch's points and a sound.
#pragma once

#include <string_view>

#include "match_core/objetoCayendo.h"

class caca : public objetoCayendo {
 public:
  static constexpr std::string_view kTypeName = "caca";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void Atrapado(fw::GameObject& cubo) override;
  void Golpea(fw::GameObject& cuerpo) override;
  void Fallado() override;
};
