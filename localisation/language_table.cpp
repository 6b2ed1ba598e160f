/*
 * Maps a system language to the name of its wording field, and answers the reverse question by
 * running that same map over the language values. The switch is the only list, so a wording added
 * to it is recognised by IsWordingField with no second table to update.
 */
#include "localisation/language_table.h"

using fw::SystemLanguage;

// The views returned point at string literals, so a caller may keep them.
std::string_view WordingFieldFor(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Bulgarian: return "Bulgarian_";
    case SystemLanguage::Czech: return "Czech_";
    case SystemLanguage::Danish: return "Danish_";
    case SystemLanguage::Dutch: return "Dutch_";
    case SystemLanguage::Estonian: return "Estonian_";
    case SystemLanguage::Finnish: return "Finnish_";
    case SystemLanguage::French: return "French_";
    case SystemLanguage::German: return "German_";
    case SystemLanguage::Greek: return "Greek_";
    case SystemLanguage::Italian: return "Italian_";
    case SystemLanguage::Japanese: return "Japanese_";
    case SystemLanguage::Korean: return "Korean_";
    case SystemLanguage::Latvian: return "Latvian_";
    case SystemLanguage::Lithuanian: return "Lithuanian_";
    case SystemLanguage::Norwegian: return "Norwegian_";
    case SystemLanguage::Polish: return "Polish_";
    case SystemLanguage::Portuguese: return "Portuguese_";
    case SystemLanguage::Romanian: return "Romanian_";
    case SystemLanguage::Russian: return "Russian_";
    case SystemLanguage::Slovak: return "Slovak_";
    case SystemLanguage::Slovenian: return "Slovenian_";
    case SystemLanguage::Spanish: return "Spanish_";
    case SystemLanguage::Swedish: return "Swedish_";
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return "ChineseSimplified_";
    case SystemLanguage::Hungarian: return "Hungarian_";
    default: return "English_";  // English itself and every language without a wording
  }
}

// The match is exact: "Russian_" is found, "Russian" is not. `English_` is found through a value
// that takes the default branch.
bool IsWordingField(std::string_view field) {
  // Relies on the language values lying in 0 to kSystemLanguageCount - 1; a wording used only by a
  // value beyond that would not be recognised.
  for (int i = 0; i < fw::kSystemLanguageCount; ++i)
    if (WordingFieldFor(static_cast<SystemLanguage>(i)) == field) return true;
  return false;
}
