/*
 * Chooses one of five texts by the system language and writes it to the label in `miText`. Refresh
 * asks the device again on every tick and remembers nothing, so a change of language or of a text
 * field shows at the next tick.
 */
#include "localisation/letrasLeaderBoard.h"

#include "framework/device/device_info.h"
#include "framework/runtime/engine.h"

using fw::SystemLanguage;

void letrasLeaderBoard::Describe(fw::FieldVisitor& f) {
  f.Field("tx_occidental", tx_occidental);
  f.Field("tx_korean", tx_korean);
  f.Field("tx_russian", tx_russian);
  f.Field("tx_chinese", tx_chinese);
  f.Field("tx_japanese", tx_japanese);
  f.Field("miText", miText);
}

// Returns a reference to the field itself, valid only as long as this component.
const std::string& letrasLeaderBoard::TextFor(SystemLanguage language) const {
  switch (language) {
    case SystemLanguage::Korean: return tx_korean;
    case SystemLanguage::Russian: return tx_russian;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return tx_chinese;
    case SystemLanguage::Japanese: return tx_japanese;
    default: return tx_occidental;  // Bulgarian and Greek too: the header has no text of their own
  }
}

void letrasLeaderBoard::Refresh() {
  if (auto* label = miText.get()) label->SetText(TextFor(engine().device().systemLanguage()));
}
