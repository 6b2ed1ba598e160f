// A text label drawn with one font asset ("Occidental", "Bulgarian", "Greek",
// "Japanese", "Korean", "ChineseSimplified"), which its owner may change.
#pragma once

#include "framework/ui/label.h"

namespace fw {

class TextLabel : public Label {
 public:
  static constexpr std::string_view kTypeName = "TextLabel";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override {
    Label::Describe(f);
    f.Field("font", font_);
  }
  const FontRef& font() const { return font_; }
  void SetFont(const FontRef& font) {
    if (!(font_ == font)) {
      font_ = font;
      Touch();
    }
  }

 private:
  FontRef font_{"Occidental"};
};

}  // namespace fw
