#include "localisation/LocalisedLabel.h"

#include "localisation/language_table.h"

#include <charconv>

#include "framework/device/device_info.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"

using fw::SystemLanguage;

namespace {
// The 26 wording fields in declared order, by the names scene data uses.
struct WordingSlot {
  std::string_view name;
  std::string LocalisedLabel::*field;
};
constexpr WordingSlot kWordings[] = {
    {"Bulgarian_", &LocalisedLabel::Bulgarian_},
    {"Czech_", &LocalisedLabel::Czech_},
    {"Danish_", &LocalisedLabel::Danish_},
    {"Dutch_", &LocalisedLabel::Dutch_},
    {"English_", &LocalisedLabel::English_},
    {"Estonian_", &LocalisedLabel::Estonian_},
    {"Finnish_", &LocalisedLabel::Finnish_},
    {"French_", &LocalisedLabel::French_},
    {"German_", &LocalisedLabel::German_},
    {"Greek_", &LocalisedLabel::Greek_},
    {"Italian_", &LocalisedLabel::Italian_},
    {"Japanese_", &LocalisedLabel::Japanese_},
    {"Korean_", &LocalisedLabel::Korean_},
    {"Latvian_", &LocalisedLabel::Latvian_},
    {"Lithuanian_", &LocalisedLabel::Lithuanian_},
    {"Norwegian_", &LocalisedLabel::Norwegian_},
    {"Polish_", &LocalisedLabel::Polish_},
    {"Portuguese_", &LocalisedLabel::Portuguese_},
    {"Romanian_", &LocalisedLabel::Romanian_},
    {"Russian_", &LocalisedLabel::Russian_},
    {"Slovak_", &LocalisedLabel::Slovak_},
    {"Slovenian_", &LocalisedLabel::Slovenian_},
    {"Spanish_", &LocalisedLabel::Spanish_},
    {"Swedish_", &LocalisedLabel::Swedish_},
    {"ChineseSimplified_", &LocalisedLabel::ChineseSimplified_},
    {"Hungarian_", &LocalisedLabel::Hungarian_},
};
}  // namespace

void LocalisedLabel::Describe(fw::FieldVisitor& f) {
  for (const WordingSlot& w : kWordings) f.Field(w.name, this->*w.field);
  f.Field("miText", miText);
  f.Field("style_Bulgarian", style_Bulgarian);
  f.Field("style_ChineseSimplified", style_ChineseSimplified);
  f.Field("style_Greek", style_Greek);
  f.Field("style_Japanese", style_Japanese);
  f.Field("style_Korean", style_Korean);
  f.Field("style_Occidental", style_Occidental);
}

const std::string& LocalisedLabel::PickWording(SystemLanguage language) const {
  const std::string_view wanted = WordingFieldFor(language);
  wordingField_ = &LocalisedLabel::English_;
  for (const WordingSlot& w : kWordings)
    if (w.name == wanted) {
      wordingField_ = w.field;
      break;
    }
  wordingLanguage_ = language;
  return this->*wordingField_;
}

const fw::FontRef& LocalisedLabel::FontFor(SystemLanguage language) const {
  switch (language) {
    case SystemLanguage::Bulgarian:
    case SystemLanguage::Russian: return style_Bulgarian;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return style_ChineseSimplified;
    case SystemLanguage::Greek: return style_Greek;
    case SystemLanguage::Japanese: return style_Japanese;
    case SystemLanguage::Korean: return style_Korean;
    default: return style_Occidental;
  }
}

// The font is chosen here only: a label keeps it for its whole life, even if
// the language changes later (the wording does follow the language).
void LocalisedLabel::OnCreate() {
  miText = fw::Handle<fw::TextLabel>(gameObject().GetComponent<fw::TextLabel>());
  if (auto* label = miText.get()) {
    const fw::FontRef& font = FontFor(engine().device().systemLanguage());
    if (!font.empty()) label->SetFont(font);  // an unset asset keeps the label's own font
  }
}

void LocalisedLabel::AppendInt(std::string& out, long long value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 24 characters hold any long long
  out.append(buffer, end);
}

bool LocalisedLabel::StillShown(const fw::TextLabel& label, const std::string& wording) const {
  // The version moves with every change of the label's text, whoever made it;
  // the wording is compared, as a field may be written at any time.
  return &label == shownLabel_ && label.version() == shownVersion_ && wording.size() == shownWordingSize_ &&
         composed_.compare(0, wording.size(), wording) == 0;
}

void LocalisedLabel::Refresh() {
  BeforeCompose();
  auto* label = miText.get();
  if (!label) return;  // nothing to write on an object without a text label
  const std::string& wording = WordingFor(engine().device().systemLanguage());
  // Asked first, so a class's memory of its value is kept current every frame.
  const bool liveChanged = LiveSuffixChanged();
  if (!liveChanged && StillShown(*label, wording)) return;
  composed_.assign(wording);
  AppendLiveSuffix(composed_);
  label->SetText(composed_);
  shownLabel_ = label;
  shownVersion_ = label->version();
  shownWordingSize_ = wording.size();
}
