/*
 * Builds the ad wordings from a JSON table, falling back one text at a time. Load reads and parses
 * the file and hands the table to FromWordings, which has Pick overwrite each default it finds a
 * usable wording for. JSON errors end in a log line and the default texts, so they never reach the
 * caller.
 */
#include "match_flow/house_ads_texts.h"

#include "framework/runtime/debug_log.h"
#include "framework/runtime/read_file.h"

namespace fw {
namespace {
void Pick(const nlohmann::json& table, const char* key, std::string_view field, std::string& out) {
  auto entry = table.find(key);
  if (entry == table.end() || !entry->is_object()) return;
  // The requested language is tried first, then English. A missing, non-string or empty wording
  // moves on to the next, and if both fail `out` keeps its default.
  for (std::string_view wanted : {field, std::string_view("English_")}) {
    auto text = entry->find(std::string(wanted));
    if (text != entry->end() && text->is_string() && !text->get<std::string>().empty()) {
      out = text->get<std::string>();
      return;
    }
  }
}
}  // namespace

HouseAdsTexts HouseAdsTexts::FromWordings(const nlohmann::json& table, std::string_view languageField) {
  HouseAdsTexts texts;
  // A table that is valid JSON but not an object, such as a list, yields the defaults.
  if (!table.is_object()) return texts;
  Pick(table, "ad_reward_in", languageField, texts.rewardIn);
  Pick(table, "ad_skip", languageField, texts.skip);
  Pick(table, "ad_close", languageField, texts.close);
  Pick(table, "banner_text", languageField, texts.banner);
  return texts;
}

HouseAdsTexts HouseAdsTexts::Load(const std::filesystem::path& wordingsFile, std::string_view languageField,
                                  DebugLog& log) {
  std::string text;
  if (ReadWholeFile(wordingsFile, text)) {
    log.Write("house ads: cannot read " + wordingsFile.string() + "; texts in English");
    return HouseAdsTexts{};
  }
  try {
    return FromWordings(nlohmann::json::parse(text), languageField);
  } catch (const nlohmann::json::exception& e) {  // also a number past double, a field of the wrong type
    log.Write("house ads: " + wordingsFile.string() + " is malformed (" + e.what() + "); texts in English");
    return HouseAdsTexts{};
  }
}

}  // namespace fw
