/*
 * Works out the room for a label's text, trying its own box before a button on the parent object.
 */
#include "framework/ui/label_box.h"

#include <algorithm>

#include "framework/runtime/game_object.h"
#include "framework/ui/button.h"
#include "framework/ui/label.h"

namespace fw {

LabelBox BoxOf(const Label& label) {
  // One positive side is enough; the other may stay 0.
  if (label.boxWidth() > 0.0f || label.boxHeight() > 0.0f) return {label.boxWidth(), label.boxHeight()};
  const GameObject* parent = label.gameObject().parent();
  const Button* button = parent ? parent->GetComponent<Button>() : nullptr;
  if (!button) return {};
  // At width 240 the share gives 19.2, more than 16, so 201.6 remains.
  const float padding = std::max(kButtonLabelPaddingX, kButtonLabelPaddingShare * button->width());
  return {std::max(0.0f, button->width() - 2 * padding),
          std::max(0.0f, button->height() - 2 * kButtonLabelPaddingY)};
}

}  // namespace fw
