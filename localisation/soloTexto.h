// A worded label that shows its wording alone.
#pragma once

#include <string>
#include <string_view>

#include "localisation/LocalisedLabel.h"

class soloTexto : public LocalisedLabel {
 public:
  static constexpr std::string_view kTypeName = "soloTexto";
  std::string_view typeName() const override { return kTypeName; }
};
