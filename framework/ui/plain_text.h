// A plain text label: its font is the fallback chain over every script the
// game ships (Latin, Greek, Cyrillic, Japanese, Korean, Chinese), so it shows
// any of them without being told which.
#pragma once

#include "framework/ui/label.h"

namespace fw {

class PlainText : public Label {
 public:
  static constexpr std::string_view kTypeName = "PlainText";
  std::string_view typeName() const override { return kTypeName; }
};

}  // namespace fw
