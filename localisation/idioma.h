// A worded label followed by a space and the current level.
#pragma once

#include <string>
#include <string_view>

#include "localisation/LocalisedLabel.h"

class idioma : public LocalisedLabel {
 public:
  static constexpr std::string_view kTypeName = "idioma";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void AppendLiveSuffix(std::string& out) override;
  bool LiveSuffixChanged() override;

 private:
  bool hadLevels_ = false;  // a level manager was there the last time
  int shownLevel_ = 0;
};
