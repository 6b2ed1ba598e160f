// The words of the house video and banner, in the player's language. They
// come from the wordings table (assets/wordings.json) keys "ad_reward_in",
// "ad_skip", "ad_close" and "banner_text", by wording field ("Spanish_"...);
// a key or language the table lacks falls back to English, and English to
// the built-in texts, so the overlay always has something to show.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {

class DebugLog;

struct HouseAdsTexts {
  std::string rewardIn = "Reward in";  ///< followed by " <seconds>"
  std::string skip = "Skip";
  std::string close = "Close";
  std::string banner = "Kestrumble: catch them all!";

  /// `languageField` is a wording field of the table, e.g. "Japanese_".
  static HouseAdsTexts FromWordings(const nlohmann::json& table, std::string_view languageField);
  /// Reads the table from a file; an unreadable or malformed file is logged
  /// and gives the built-in English texts.
  static HouseAdsTexts Load(const std::filesystem::path& wordingsFile, std::string_view languageField, DebugLog& log);
};

}  // namespace fw
