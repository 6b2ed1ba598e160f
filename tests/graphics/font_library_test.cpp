/*
 * Tests which fonts the library finds, which characters each one covers and how mixed text is
 * divided among them. A face is identified by its index in FontLibrary::kAssets, and the script
 * assets stick to one face while "Plain" may draw on several. These tests use the real font files
 * found on the machine, so their results depend on what is installed or shipped there.
 */
#include "framework/platform/sdl/font_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

class FontLibraryTest : public testing::Test {
 protected:
  // One library serves the whole suite, so faces and sizes loaded by one test are still there for
  // the next.
  static void SetUpTestSuite() { fonts_ = new FontLibrary(); }
  static void TearDownTestSuite() { delete fonts_; }
  static FontLibrary* fonts_;
};
FontLibrary* FontLibraryTest::fonts_ = nullptr;

TEST_F(FontLibraryTest, EveryAssetFindsAFontFile) {
  for (std::size_t i = 0; i < FontLibrary::kAssets.size(); ++i) {
    const FontFace& face = fonts_->face(static_cast<int>(i));
    EXPECT_FALSE(face.file.empty()) << face.asset;
    EXPECT_NE(fonts_->Sized(static_cast<int>(i), 20), nullptr) << face.asset;
  }
}

struct Coverage {
  const char* font;
  const char* text;
  bool covered;
};

TEST_F(FontLibraryTest, GlyphCoverageFollowsTheScript) {
  // Besides plain coverage, the rows fix the edge cases: line breaks and tabs never count as
  // missing, while malformed UTF-8 and an unknown font name count as not covered.
  const Coverage cases[] = {
      {"Occidental", "Žluťoučký kůň, Łódź, Őrült, Ąžuolas, Şi", true},
      {"Bulgarian", "Играй отново: Щ, Ъ, Ё", true},
      {"Greek", "Παίξε ξανά!", true},
      {"Japanese", "もう一度プレイ（1クレジット）", true},
      {"Korean", "다시 하기", true},
      {"ChineseSimplified", "再玩一次（1 个积分）", true},
      {"Occidental", "Line one\nline two\t", true},  // line breaks need no glyph
      {"Occidental", "점수", false},                  // Latin face has no Hangul
      {"Greek", "排名", false},
      {"Plain", "# Name · 순위 · Место · 排名 · 順位", true},
      {"Plain", "ok \xF0\x90\x80\x80", false},  // Linear B is in no face
      {"Occidental", "bad \xC3\x28 utf8", false},
      {"NoSuchFont", "abc", false},
  };
  for (const Coverage& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << ": " << c.text);
    EXPECT_EQ(fonts_->FontHasGlyphs(c.font, c.text), c.covered);
    // Both queries must agree: the list of missing characters is empty exactly when the text is
    // covered.
    EXPECT_EQ(fonts_->MissingGlyphs(c.font, c.text).empty(), c.covered);
  }
  // Reports decoded characters, not bytes, and only those the face lacks.
  EXPECT_EQ(fonts_->MissingGlyphs("Occidental", "a점b"), std::vector<char32_t>{U'점'});
}

// Turns runs into pairs of text and asset name for comparison. Offsets count bytes: "Score 점수"
// splits into 0 to 6 and 6 to 12, as each Hangul syllable takes three bytes.
std::vector<std::pair<std::string, std::string_view>> Runs(FontLibrary& fonts, std::string_view font,
                                                            std::string_view text) {
  std::vector<TextRun> runs;
  fonts.SplitRuns(font, text, runs);
  std::vector<std::pair<std::string, std::string_view>> out;
  for (const TextRun& r : runs)
    out.emplace_back(std::string(text.substr(r.begin, r.end - r.begin)), FontLibrary::kAssets[r.face]);
  return out;
}

TEST_F(FontLibraryTest, PlainSplitsIntoRunsByCoverage) {
  using R = std::vector<std::pair<std::string, std::string_view>>;
  // The space stays with the run before it.
  EXPECT_EQ(Runs(*fonts_, "Plain", "Score 점수"), (R{{"Score ", "Occidental"}, {"점수", "Korean"}}));
  // Han characters follow the language that kana or Hangul give away.
  EXPECT_EQ(Runs(*fonts_, "Plain", "順位 スコア"), (R{{"順位 スコア", "Japanese"}}));
  // With no kana or Hangul to go by, Han characters go to Simplified Chinese.
  EXPECT_EQ(Runs(*fonts_, "Plain", "排名 分数"), (R{{"排名 分数", "ChineseSimplified"}}));
  // Scripts in one face still get their own shaping runs.
  EXPECT_EQ(Runs(*fonts_, "Plain", "Abc Где"), (R{{"Abc ", "Occidental"}, {"Где", "Occidental"}}));
  // A script asset never splits faces.
  EXPECT_EQ(Runs(*fonts_, "Korean", "1. 순위"), (R{{"1. 순위", "Korean"}}));
  EXPECT_TRUE(Runs(*fonts_, "Plain", "").empty());
}

}  // namespace
}  // namespace fw
