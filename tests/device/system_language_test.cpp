/*
 * Pins down how locale strings, environment variables and typed names turn into a SystemLanguage.
 * LanguageFromLocale reads one locale string, LanguageFromEnvironment chooses which variable to
 * read, and ParseLanguage accepts both names and locale codes. The first two fall back to Unknown,
 * whereas ParseLanguage returns no value for text it does not recognise.
 */
#include "framework/device/system_language.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using fw::SystemLanguage;

TEST(SystemLanguage, LocalesMapOntoTheFixedList) {
  // The language code decides in most rows, whatever its case and whatever territory, encoding or
  // modifier follows. Chinese also needs the rest: zh_CN and zh-Hans are Simplified, zh_TW and
  // zh-Hant-TW are Traditional, and a bare zh stays Chinese. In a colon-separated list empty
  // entries are skipped, so ":ja_JP:en" gives Japanese and "::" gives Unknown.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},
      {"ru", SystemLanguage::Russian},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},
      {"de_AT@euro", SystemLanguage::German},
      {"DE_de", SystemLanguage::German},
      {"es-419", SystemLanguage::Spanish},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese},
      {"zh.UTF-8", SystemLanguage::Chinese},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"nn_NO", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"hr_HR", SystemLanguage::SerboCroatian},
      {"bs_BA", SystemLanguage::SerboCroatian},
      {"sh", SystemLanguage::SerboCroatian},
      {"iw_IL", SystemLanguage::Hebrew},
      {"he_IL", SystemLanguage::Hebrew},
      {"fo_FO", SystemLanguage::Faroese},
      {"eu_ES", SystemLanguage::Basque},
      {"C", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"cy_GB", SystemLanguage::Unknown},  // Welsh is not on the list
      {"fil_PH", SystemLanguage::Unknown},
      {"fr_CA:fr:en", SystemLanguage::French},  // a LANGUAGE list: the first entry
      {":ja_JP:en", SystemLanguage::Japanese},
      {"::", SystemLanguage::Unknown},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(fw::LanguageFromLocale(locale), expected) << locale;
  }
}

TEST(SystemLanguage, EnvironmentOrderFirstSetAndNonEmptyWins) {
  using Env = std::map<std::string, std::string>;
  // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. With LANG=it_IT, LC_ALL=ko_KR and
  // LANGUAGE=sv:en the answer is Swedish. An empty value, or a LANGUAGE of only ":", counts as
  // unset and passes the choice on, which is why those rows end at LANG's Italian.
  const std::pair<Env, SystemLanguage> cases[] = {
      {{}, SystemLanguage::Unknown},
      {{{"LANG", "it_IT.UTF-8"}}, SystemLanguage::Italian},
      {{{"LANG", "it_IT"}, {"LC_MESSAGES", "pl_PL"}}, SystemLanguage::Polish},
      {{{"LANG", "it_IT"}, {"LC_MESSAGES", "pl_PL"}, {"LC_ALL", "ko_KR"}}, SystemLanguage::Korean},
      {{{"LANG", "it_IT"}, {"LC_ALL", "ko_KR"}, {"LANGUAGE", "sv:en"}}, SystemLanguage::Swedish},
      {{{"LANG", "it_IT"}, {"LC_ALL", ""}, {"LANGUAGE", ""}}, SystemLanguage::Italian},
      {{{"LANG", "it_IT"}, {"LANGUAGE", ":"}}, SystemLanguage::Italian},
      {{{"LANG", "C"}}, SystemLanguage::Unknown},
  };
  for (const auto& [vars, expected] : cases) {
    const Env& env = vars;  // a structured binding cannot be captured before C++20's clang 16
    // Returns null for an unset variable, as std::getenv does. The pointer refers into env, which
    // outlives the call.
    const auto getenv = [&env](const char* name) -> const char* {
      const auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(fw::LanguageFromEnvironment(getenv), expected) << testing::PrintToString(env);
  }
}

TEST(SystemLanguage, NamesAreDistinctAndParseBack) {
  std::set<std::string_view> names;
  // Relies on the enumerators running from 0 to kSystemLanguageCount - 1 without gaps.
  for (int i = 0; i < fw::kSystemLanguageCount; ++i) {
    const auto language = static_cast<SystemLanguage>(i);
    const auto name = fw::LanguageName(language);
    // Two languages sharing a name could not both parse back. The set holds views, not copies, so
    // the names' storage has to outlast the loop.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(fw::ParseLanguage(name), language) << name;
  }
  EXPECT_EQ(fw::LanguageName(SystemLanguage::ChineseSimplified), "Chinese (Simplified)");
  EXPECT_EQ(fw::LanguageName(SystemLanguage::ChineseTraditional), "Chinese (Traditional)");
  EXPECT_EQ(fw::LanguageName(SystemLanguage::SerboCroatian), "Serbo-Croatian");
  EXPECT_EQ(fw::LanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(SystemLanguage, ParseAcceptsNamesAndLocaleCodes) {
  // Unknown and no value are different answers: "C" and "unknown" do name Unknown, while
  // "Klingon", "xx_YY" and empty text are not understood at all. Names match regardless of case
  // and surrounding spaces, and "ChineseTraditional" works without the space and brackets.
  const std::pair<const char*, std::optional<SystemLanguage>> cases[] = {
      {"russian", SystemLanguage::Russian},
      {"  German ", SystemLanguage::German},
      {"chinese (simplified)", SystemLanguage::ChineseSimplified},
      {"ChineseTraditional", SystemLanguage::ChineseTraditional},
      {"serbo-croatian", SystemLanguage::SerboCroatian},
      {"ru", SystemLanguage::Russian},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"C", SystemLanguage::Unknown},
      {"unknown", SystemLanguage::Unknown},
      {"", std::nullopt},
      {"Klingon", std::nullopt},
      {"xx_YY", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(fw::ParseLanguage(text), expected) << text;
  }
}

}  // namespace
