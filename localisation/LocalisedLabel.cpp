#include "localisation/LocalisedLabel.h"

#include "framework/device/device_info.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"

using fw::SystemLanguage;

void LocalisedLabel::Describe(fw::FieldVisitor& f) {
  f.Field("Bulgarian_", Bulgarian_);
  f.Field("Czech_", Czech_);
  f.Field("Danish_", Danish_);
  f.Field("Dutch_", Dutch_);
  f.Field("English_", English_);
  f.Field("Estonian_", Estonian_);
  f.Field("Finnish_", Finnish_);
  f.Field("French_", French_);
  f.Field("German_", German_);
  f.Field("Greek_", Greek_);
  f.Field("Italian_", Italian_);
  f.Field("Japanese_", Japanese_);
  f.Field("Korean_", Korean_);
  f.Field("Latvian_", Latvian_);
  f.Field("Lithuanian_", Lithuanian_);
  f.Field("Norwegian_", Norwegian_);
  f.Field("Polish_", Polish_);
  f.Field("Portuguese_", Portuguese_);
  f.Field("Romanian_", Romanian_);
  f.Field("Russian_", Russian_);
  f.Field("Slovak_", Slovak_);
  f.Field("Slovenian_", Slovenian_);
  f.Field("Spanish_", Spanish_);
  f.Field("Swedish_", Swedish_);
  f.Field("ChineseSimplified_", ChineseSimplified_);
  f.Field("Hungarian_", Hungarian_);
  f.Field("miText", miText);
  f.Field("style_Bulgarian", style_Bulgarian);
  f.Field("style_ChineseSimplified", style_ChineseSimplified);
  f.Field("style_Greek", style_Greek);
  f.Field("style_Japanese", style_Japanese);
  f.Field("style_Korean", style_Korean);
  f.Field("style_Occidental", style_Occidental);
}

const std::string& LocalisedLabel::WordingFor(SystemLanguage language) const {
  switch (language) {
    case SystemLanguage::Bulgarian: return Bulgarian_;
    case SystemLanguage::Czech: return Czech_;
    case SystemLanguage::Danish: return Danish_;
    case SystemLanguage::Dutch: return Dutch_;
    case SystemLanguage::Estonian: return Estonian_;
    case SystemLanguage::Finnish: return Finnish_;
    case SystemLanguage::French: return French_;
    case SystemLanguage::German: return German_;
    case SystemLanguage::Greek: return Greek_;
    case SystemLanguage::Italian: return Italian_;
    case SystemLanguage::Japanese: return Japanese_;
    case SystemLanguage::Korean: return Korean_;
    case SystemLanguage::Latvian: return Latvian_;
    case SystemLanguage::Lithuanian: return Lithuanian_;
    case SystemLanguage::Norwegian: return Norwegian_;
    case SystemLanguage::Polish: return Polish_;
    case SystemLanguage::Portuguese: return Portuguese_;
    case SystemLanguage::Romanian: return Romanian_;
    case SystemLanguage::Russian: return Russian_;
    case SystemLanguage::Slovak: return Slovak_;
    case SystemLanguage::Slovenian: return Slovenian_;
    case SystemLanguage::Spanish: return Spanish_;
    case SystemLanguage::Swedish: return Swedish_;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return ChineseSimplified_;
    case SystemLanguage::Hungarian: return Hungarian_;
    default: return English_;  // English itself and every language without a wording
  }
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

void LocalisedLabel::Refresh() {
  BeforeCompose();
  auto* label = miText.get();
  if (!label) return;  // nothing to write on an object without a text label
  std::string text = WordingFor(engine().device().systemLanguage());
  text += LiveSuffix();
  label->SetText(text);
}
