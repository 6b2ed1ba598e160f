// The room a label's text may take on screen: the label's own box, or, for
// the label of a button (a child of the button's object), the inside of the
// button; unbounded (0 by 0) otherwise. Drawing fits the text into it and
// the layout checks read it, so both agree on one rule.
#pragma once

namespace fw {

class Label;

struct LabelBox {
  float width = 0.0f;   // canvas pixels
  float height = 0.0f;
};

/// Space a button keeps free around its label, each side, in canvas pixels:
/// at least this much, and on wide buttons the share of the width their
/// rounded ends take, so a long wording stays off the curve.
inline constexpr float kButtonLabelPaddingX = 16.0f;
inline constexpr float kButtonLabelPaddingShare = 0.08f;
inline constexpr float kButtonLabelPaddingY = 6.0f;

LabelBox BoxOf(const Label& label);

}  // namespace fw
