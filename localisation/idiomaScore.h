// A worded label followed by a space and the padded score.
#pragma once

#include <string>
#include <string_view>

#include "localisation/LocalisedLabel.h"
#include "localisation/shown_score.h"

class idiomaScore : public LocalisedLabel {
 public:
  static constexpr std::string_view kTypeName = "idiomaScore";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void AppendLiveSuffix(std::string& out) override;
  bool LiveSuffixChanged() override { return shown_.Changed(); }

 private:
  ShownScore shown_;
};
