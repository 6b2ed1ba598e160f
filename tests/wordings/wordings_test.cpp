/*
 * Runs CheckWordings on the real table, where each problem becomes a test failure, and then on a
 * small sound table spoiled in one way at a time, which shows that the check does notice faults.
 * The tests that need fonts share a single font library, created before the first of them and
 * deleted after the last. A separate test pins the choice of font for each language and needs no
 * fonts loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "wordings_check.h"

namespace kestrumble {
namespace {

// Every worded label the scenes use; the table may hold more, each checked alike.
const char* const kLabels[] = {
    "menu_play",          "menu_how_to_play",   "how_to_play_text",      "menu_quit",
    "menu_watch_video",   "label_credits",      "label_level",           "label_score",
    "pause_title",        "pause_resume",       "pause_menu",            "gameover_title",
    "gameover_enter_name", "gameover_save",     "gameover_ranking",      "gameover_restart",
    "gameover_need_credits", "gameover_watch_video", "notice_internet",  "notice_video_not_ready",
    "leaderboard_title",  "settings_music",     "settings_sounds",       "ad_reward_in",
    "ad_skip",            "ad_close",           "banner_text",           "gameover_out_of_hearts",
    "gameover_out_of_energy",
};

// GoogleTest builds a new fixture object for each test, so the library is static to be loaded
// once.
class WordingsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { fonts_ = new fw::FontLibrary(); }
  static void TearDownTestSuite() { delete fonts_; }
  static fw::FontLibrary* fonts_;

  // With exceptions off, bad JSON comes back as a discarded value, which the caller must test for.
  // EXPECT is used because ASSERT can't be used in a function that returns a value.
  static nlohmann::json Load() {
    std::ifstream in(std::string(KESTRUMBLE_SOURCE_DIR) + "/assets/wordings.json");
    EXPECT_TRUE(in) << "assets/wordings.json is missing";
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  }
  // The entry starts as null and becomes an object at the first assignment by key.
  static nlohmann::json Entry(const std::string& text) {
    nlohmann::json entry;
    for (const std::string& field : WordingFields()) entry[field] = text;
    return entry;
  }
  static nlohmann::json GoodHeader() {
    return {{"tx_occidental", "# Name"}, {"tx_korean", "순위"}, {"tx_russian", "Место"}, {"tx_chinese", "排名"},
            {"tx_japanese", "順位"}};
  }
};
fw::FontLibrary* WordingsTest::fonts_ = nullptr;

TEST_F(WordingsTest, TheTableIsCompleteAndEveryWordingHasItsGlyphs) {
  nlohmann::json table = Load();
  // Stops here, so that unparsed input doesn't also report every label as absent.
  ASSERT_FALSE(table.is_discarded()) << "assets/wordings.json is not valid JSON";
  // CheckWordings doesn't know which labels the scenes need, so their presence is tested here.
  for (const char* label : kLabels) EXPECT_TRUE(table.contains(label)) << label << " has no entry";
  for (const std::string& problem : CheckWordings(table, *fonts_)) ADD_FAILURE() << problem;
}

TEST_F(WordingsTest, TheCheckCatchesEachKindOfFault) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* expected;  // part of the one problem reported
  };
  // Each change must cause exactly one problem. The misspelt field is added beside the correct one
  // for that reason: renaming it would also report the correct one as missing.
  const Case cases[] = {
      {"missing wording", [](auto& t) { t["menu_play"].erase("Slovenian_"); }, "menu_play.Slovenian_: missing"},
      {"misspelt field", [](auto& t) { t["menu_play"]["Portugese_"] = "Jogar"; }, "Portugese_: unknown field"},
      {"empty wording", [](auto& t) { t["menu_play"]["Czech_"] = " "; }, "menu_play.Czech_: empty"},
      {"number for text", [](auto& t) { t["menu_play"]["Czech_"] = 3; }, "not a string"},
      {"Hangul in the Greek font", [](auto& t) { t["menu_play"]["Greek_"] = "Παίξε 점"; }, "font Greek lacks U+C810"},
      {"kana in the Cyrillic font", [](auto& t) { t["menu_play"]["Russian_"] = "Играть ア"; }, "font Bulgarian lacks"},
      {"header outside the chain", [](auto& t) { t["leaderboard_header"]["tx_korean"] = "\xF0\x90\x80\x80"; },
       "leaderboard_header.tx_korean: font Plain lacks U+10000"},
      {"header field missing", [](auto& t) { t["leaderboard_header"].erase("tx_chinese"); }, "tx_chinese: missing"},
      {"no header", [](auto& t) { t.erase("leaderboard_header"); }, "leaderboard_header: missing"},
  };
  nlohmann::json good = {{"menu_play", Entry("Play")}, {"leaderboard_header", GoodHeader()}};
  // Kana passes in the Japanese font here, while a case above expects it to be refused in the
  // Cyrillic one.
  good["menu_play"]["Japanese_"] = "プレイ";
  // The starting table must give no problems, or the count of one below would prove nothing about
  // the change.
  ASSERT_TRUE(CheckWordings(good, *fonts_).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one fault from carrying over into the next.
    nlohmann::json table = good;
    c.spoil(table);
    auto problems = CheckWordings(table, *fonts_);
    // The message is built only on failure and the list may then be empty, hence the test before
    // front().
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
}

TEST(WordingFonts, LanguagesMapToTheirFontAssets) {
  const std::pair<const char*, const char*> rows[] = {
      {"Russian_", "Bulgarian"}, {"Bulgarian_", "Bulgarian"},  {"Greek_", "Greek"},
      {"Japanese_", "Japanese"}, {"Korean_", "Korean"},        {"ChineseSimplified_", "ChineseSimplified"},
      {"Hungarian_", "Occidental"}, {"English_", "Occidental"}, {"Polish_", "Occidental"}};
  // FontForField returns a string_view, so this compares the characters and not the pointers.
  for (auto [field, font] : rows) EXPECT_EQ(FontForField(field), font) << field;
  EXPECT_EQ(WordingFields().size(), 26u);
}

}  // namespace
}  // namespace kestrumble
