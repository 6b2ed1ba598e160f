// A worded label followed by a space and the padded score.
#pragma once

#include <string>
#include <string_view>

#include "localisation/LocalisedLabel.h"

class idiomaScore : public LocalisedLabel {
 public:
  static constexpr std::string_view kTypeName = "idiomaScore";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void AppendLiveSuffix(std::string& out) override;
};
