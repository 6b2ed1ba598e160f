// What the two kinds of text label share: the text, its size and colour, and
// where it sits. Labels on screen-space objects are placed in pixels of the
// 1280x720 reference canvas (origin top left, y down); world-space labels (a
// points pop-up) at their object's world position.
#pragma once

#include <string>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/vec3.h"

namespace fw {

class Label : public Component {
 public:
  void Describe(FieldVisitor& f) override {
    f.Field("text", text_);
    f.Field("size", pixelSize_);
    f.Field("color", color_);
    f.Field("align", align_);
    f.Field("wrapWidth", wrapWidth_);
    f.Field("box", box_);
    f.Field("minSize", minPixelSize_);
    f.Field("outline", outline_);
    f.Field("layer", layer_);
    f.Field("worldSpace", worldSpace_);
  }

  const std::string& text() const { return text_; }
  /// Assigning the same text again costs nothing: drawing re-rasterises only on change.
  void SetText(std::string_view text) {
    if (text_ != text) {
      text_.assign(text);
      ++version_;
    }
  }
  float pixelSize() const { return pixelSize_; }
  const std::string& color() const { return color_; }
  /// "left", "center" or "right".
  const std::string& align() const { return align_; }
  float wrapWidth() const { return wrapWidth_; }
  /// The room the text may take, in the label's pixels (0 by 0: unbounded).
  /// It lies around the position as `align` places the text, centred
  /// vertically. A text that does not fit is drawn smaller, down to
  /// minPixelSize(); below that it would overflow (the wordings check fails).
  /// A colour ("#rrggbb") drawn around the glyphs so the text reads on any
  /// background; empty: none.
  const std::string& outline() const { return outline_; }
  float boxWidth() const { return box_.x; }
  float boxHeight() const { return box_.y; }
  /// The smallest size the fitting may shrink to; 0 takes 70% of size().
  float minPixelSize() const { return minPixelSize_ > 0.0f ? minPixelSize_ : 0.7f * pixelSize_; }
  int layer() const { return layer_; }
  bool worldSpace() const { return worldSpace_; }
  /// Grows on every change of what is drawn.
  unsigned version() const { return version_; }

 protected:
  void Touch() { ++version_; }

 private:
  std::string text_;
  float pixelSize_ = 32.0f;
  std::string color_ = "#ffffff";
  std::string align_ = "center";
  float wrapWidth_ = 0.0f;
  Vec3 box_;
  float minPixelSize_ = 0.0f;
  std::string outline_;
  int layer_ = 100;
  bool worldSpace_ = false;
  unsigned version_ = 0;
};

}  // namespace fw
