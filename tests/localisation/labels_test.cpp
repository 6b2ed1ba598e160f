// The worded labels: the language table (wording and font), what each class
// appends, and the leaderboard header letters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/device/device_info.h"
#include "framework/ui/plain_text.h"
#include "framework/ui/register_ui_components.h"
#include "framework/ui/text_label.h"
#include "localisation/GameOverManager.h"
#include "localisation/idioma.h"
#include "localisation/idiomaCredits.h"
#include "localisation/idiomaScore.h"
#include "localisation/letrasLeaderBoard.h"
#include "localisation/register_localisation.h"
#include "localisation/soloTexto.h"
#include "match_core/levelManager.h"
#include "match_core/scoreManager.h"
#include "tests/support/engine_world.h"

namespace {

using fw::SystemLanguage;

// Each wording names its own field and each font asset its own field, so a
// wrong row shows which field was taken.
const char* kEveryField = R"(
  "Bulgarian_": "Bulgarian_", "Czech_": "Czech_", "Danish_": "Danish_", "Dutch_": "Dutch_",
  "English_": "English_", "Estonian_": "Estonian_", "Finnish_": "Finnish_", "French_": "French_",
  "German_": "German_", "Greek_": "Greek_", "Italian_": "Italian_", "Japanese_": "Japanese_",
  "Korean_": "Korean_", "Latvian_": "Latvian_", "Lithuanian_": "Lithuanian_", "Norwegian_": "Norwegian_",
  "Polish_": "Polish_", "Portuguese_": "Portuguese_", "Romanian_": "Romanian_", "Russian_": "Russian_",
  "Slovak_": "Slovak_", "Slovenian_": "Slovenian_", "Spanish_": "Spanish_", "Swedish_": "Swedish_",
  "ChineseSimplified_": "ChineseSimplified_", "Hungarian_": "Hungarian_",
  "style_Bulgarian": "Bulgarian", "style_ChineseSimplified": "ChineseSimplified", "style_Greek": "Greek",
  "style_Japanese": "Japanese", "style_Korean": "Korean", "style_Occidental": "Occidental")";

// The device whose language the labels follow, built before the engine and kept after it.
struct LabelDevice {
  // Taking the language in the constructor means it is set before any label can ask for it.
  explicit LabelDevice(SystemLanguage language) : device(language, "device-under-test", false) {}
  fw::DeviceInfo device;
};

class LabelWorld : public LabelDevice, public test_support::EngineWorld {
 public:
  // Component types are looked up by the names used in the scene text, so they must be registered
  // before the first Load. The managers are registered even for tests that never create one.
  explicit LabelWorld(SystemLanguage language) : LabelDevice(language) {
    fw::RegisterUiComponents(registry);
    RegisterLocalisation(registry);
    registry.Register<levelManager>();
    registry.Register<scoreManager>();
    // The engine gets a pointer to a member of the first base class, which is built before
    // EngineWorld and destroyed after it.
    engine.SetDevice(&device);
  }
  /// One label object "L" carrying a TextLabel and the class under test.
  void AddLabel(const std::string& cls, const std::string& fields) {
    // The fields are pasted in as JSON members without braces, and must not be empty because a
    // comma precedes them. The TextLabel starts with the font "Plain", so a font taken from the
    // class under test is visible as a change.
    Load(R"({"objects": [{"name": "L", "components": [{"type": "TextLabel", "font": "Plain"},
           {"type": ")" + cls + R"(", )" + fields + "}]}]}");
  }
  // A second Load adds its objects to those already there; the tests below load managers first and
  // labels afterwards.
  void Load(const std::string& text) { LoadSceneOrFail(text); }
  // Needs a label made by AddLabel, since the result of Find is dereferenced without a check.
  fw::TextLabel& label() { return *engine.Find("L")->GetComponent<fw::TextLabel>(); }
};

// One expectation: the device language, the field the wording should come from, and the name of
// the font asset.
struct LanguageRow {
  SystemLanguage language;
  const char* wording;
  const char* font;
};

class LanguageTable : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(LanguageTable, PicksTheWordingAndFontOfTheLanguage) {
  LabelWorld world(GetParam().language);
  // Each field holds its own name, so for Russian the text "Russian_" with the font "Bulgarian"
  // shows that wording and font are looked up separately.
  world.AddLabel("soloTexto", kEveryField);
  // One frame has to be enough to set both the wording and the font.
  world.Frames(1);
  EXPECT_EQ(world.label().text(), GetParam().wording);
  EXPECT_EQ(world.label().font().name, GetParam().font);
}

// The rows that differ from "own wording, occidental font", and a sample of the fallbacks.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageTable,
    ::testing::Values(LanguageRow{SystemLanguage::Bulgarian, "Bulgarian_", "Bulgarian"},
                      LanguageRow{SystemLanguage::Russian, "Russian_", "Bulgarian"},
                      LanguageRow{SystemLanguage::Chinese, "ChineseSimplified_", "ChineseSimplified"},
                      LanguageRow{SystemLanguage::ChineseSimplified, "ChineseSimplified_", "ChineseSimplified"},
                      LanguageRow{SystemLanguage::ChineseTraditional, "ChineseSimplified_", "ChineseSimplified"},
                      LanguageRow{SystemLanguage::Greek, "Greek_", "Greek"},
                      LanguageRow{SystemLanguage::Japanese, "Japanese_", "Japanese"},
                      LanguageRow{SystemLanguage::Korean, "Korean_", "Korean"},
                      LanguageRow{SystemLanguage::Hungarian, "Hungarian_", "Occidental"},
                      LanguageRow{SystemLanguage::Swedish, "Swedish_", "Occidental"},
                      LanguageRow{SystemLanguage::Estonian, "Estonian_", "Occidental"},
                      LanguageRow{SystemLanguage::English, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Ukrainian, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Belarusian, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Turkish, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Arabic, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Hebrew, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Thai, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::SerboCroatian, "English_", "Occidental"},
                      LanguageRow{SystemLanguage::Unknown, "English_", "Occidental"}));

TEST(LocalisedLabel, TheFontIsChosenOnceButTheWordingFollowsTheLanguage) {
  LabelWorld world(SystemLanguage::Japanese);
  world.AddLabel("soloTexto", kEveryField);
  world.Frames(1);
  // Only the language changes between the two frames. The text becomes "Greek_" while the font
  // stays the one picked under Japanese.
  world.device.SetSystemLanguage(SystemLanguage::Greek);
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Greek_");
  EXPECT_EQ(world.label().font().name, "Japanese");
}

// A label composes only when something it shows moved: whatever else changes
// its text or its wording must still be caught on the next frame.
TEST(LocalisedLabel, ATextWrittenOverOrAWordingRewrittenIsComposedAgain) {
  LabelWorld world(SystemLanguage::English);
  world.AddLabel("soloTexto", R"("English_": "Play")");
  world.Frames(1);
  // The wording has not changed here, so the label can notice this only by comparing what the
  // TextLabel now shows.
  world.label().SetText("written by another hand");
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Play");
  auto& solo = *world.engine.Find("L")->GetComponent<soloTexto>();
  // "Stop" has four letters like "Play", "Start" is longer, and the empty wording must clear the
  // label instead of leaving the old text.
  for (const char* wording : {"Stop", "Start", ""}) {
    solo.English_ = wording;  // the same length first: a size check alone would miss it
    world.Frames(1);
    EXPECT_EQ(world.label().text(), wording);
  }
}

TEST(LocalisedLabel, ALabelWithoutATextLabelDoesNothing) {
  LabelWorld world(SystemLanguage::English);
  world.Load(R"({"objects": [{"name": "L", "components": [{"type": "idiomaCredits", "English_": "x"}]}]})");
  // Two frames, so that the ticks after the first one are covered as well.
  world.Frames(2);  // must not crash
  // miText stays null when the object has no TextLabel, and the component has to live with that
  // for as long as it exists.
  EXPECT_EQ(world.engine.Find("L")->GetComponent<idiomaCredits>()->miText.get(), nullptr);
}

// A level and a score manager with the values a test sets.
class LiveValues : public ::testing::Test {
 protected:
  // German is the language here, so the tests fill German_. The managers are loaded before any
  // label exists, which puts their ticks first.
  LiveValues() : world(SystemLanguage::German) {
    world.Load(R"({"objects": [{"name": "levelManager", "components": [{"type": "levelManager"}]},
                               {"name": "scoreManager", "components": [{"type": "scoreManager"}]}]})");
  }
  // Needs a living manager: Instance() is dereferenced directly, so this must not be called once
  // levelManager is destroyed.
  void SetLevel(int level) { levelManager::Instance()->_level = level; }
  // The manager pads the score into its string on its own tick, which runs
  // before the labels' (it was created first).
  void SetScore(int score) { scoreManager::Instance()->score = score; }
  LabelWorld world;
};

TEST_F(LiveValues, LevelLabelAppendsASpaceAndTheLevel) {
  world.AddLabel("idioma", R"("German_": "Stufe")");
  SetLevel(7);
  world.Frames(1);
  SetLevel(7);  // the manager's own tick may have run after ours
  world.Frames(1);
  // The wording, one space and the plain number; the level is not padded with zeros as the score
  // is.
  EXPECT_EQ(world.label().text(), "Stufe 7");
  SetLevel(12);
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Stufe 12") << "follows the level within one frame";
}

TEST_F(LiveValues, AnEmptyWordingLeavesTheSeparator) {
  // German_ is left out on purpose: a missing wording counts as empty and does not fall back to
  // English_.
  world.AddLabel("idioma", R"("English_": "only english")");
  SetLevel(7);
  world.Frames(1);
  SetLevel(7);
  world.Frames(1);
  // The space belongs to the appended part, so it stays even with nothing in front of it.
  EXPECT_EQ(world.label().text(), " 7");
}

TEST_F(LiveValues, ScoreLabelsAppendTheScoreStringOnTheSameOrTheNextLine) {
  world.AddLabel("idiomaScore", R"("German_": "Punkte")");
  world.Load(R"({"objects": [{"name": "G", "components": [{"type": "TextLabel"},
                 {"type": "GameOverManager", "German_": "Spiel vorbei!"}]}]})");
  // This frame runs with the initial score, so the checks below show labels following a change and
  // not just their first text.
  world.Frames(1);
  SetScore(125);
  world.Frames(1);
  // The score arrives as a string padded to eight digits, so 125 reads 00000125. GameOverManager
  // puts a line break where idiomaScore puts a space.
  EXPECT_EQ(world.label().text(), "Punkte 00000125");
  EXPECT_EQ(world.engine.Find("G")->GetComponent<fw::TextLabel>()->text(), "Spiel vorbei!\n00000125");
  SetScore(150);
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Punkte 00000150");
}

TEST_F(LiveValues, LabelsFollowTheirManagerGoingAway) {
  world.AddLabel("idioma", R"("German_": "Stufe")");
  world.Load(R"({"objects": [{"name": "S", "components": [{"type": "TextLabel"},
                 {"type": "idiomaScore", "German_": "Punkte"}]}]})");
  SetLevel(3);
  SetScore(40);
  world.Frames(2);
  // The reference stays valid below, because only the two managers are destroyed and the object S
  // is kept.
  const fw::TextLabel& score = *world.engine.Find("S")->GetComponent<fw::TextLabel>();
  // Both labels must show live values first; otherwise the bare wordings at the end would prove
  // nothing.
  ASSERT_EQ(world.label().text(), "Stufe 3");
  ASSERT_EQ(score.text(), "Punkte 00000040");
  world.engine.Destroy(*world.engine.Find("levelManager"));
  world.engine.Destroy(*world.engine.Find("scoreManager"));
  // The frames give the engine time to finish the removal and the labels time to compose again.
  world.Frames(2);
  // Without a manager the separator goes too: "Stufe", not "Stufe " with a trailing space. An
  // empty wording is the opposite case, where the separator stays.
  EXPECT_EQ(world.label().text(), "Stufe");
  EXPECT_EQ(score.text(), "Punkte");
}

// Here the manager never existed, while the test above removes one that did; both end with the
// wording alone.
TEST(LiveValuesMissing, LabelsWithoutTheirManagerShowTheWordingAlone) {
  LabelWorld world(SystemLanguage::English);
  world.AddLabel("idioma", R"("English_": "Level")");
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Level");
}

TEST(CreditsLabel, ShowsTheStoredCountAndKeepsItWhenTheStoreTurnsZero) {
  LabelWorld world(SystemLanguage::Spanish);
  // The count is stored before the label is created, so its first text already has to show 3.
  world.prefs->SetInt("_credits", 3);
  world.AddLabel("idiomaCredits", R"("Spanish_": "Créditos:")");
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Créditos: 3");
  world.prefs->SetInt("_credits", 5);
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Créditos: 5");
  world.prefs->SetInt("_credits", 0);
  world.Frames(1);
  // A change to zero is not taken over, so the label keeps the last count it showed, 5.
  EXPECT_EQ(world.label().text(), "Créditos: 5");
}

// The zero rule concerns updates only. Nothing is stored under _credits here, and a new label
// still shows 0 instead of leaving the number out.
TEST(CreditsLabel, ALabelCreatedAtZeroShowsZero) {
  LabelWorld world(SystemLanguage::Spanish);
  world.AddLabel("idiomaCredits", R"("Spanish_": "Créditos:")");
  world.Frames(1);
  EXPECT_EQ(world.label().text(), "Créditos: 0");
}

// The device language and the header text expected for it.
struct HeaderRow {
  SystemLanguage language;
  const char* text;
};

class HeaderLetters : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(HeaderLetters, FollowTheScriptOfTheLanguage) {
  LabelWorld world(GetParam().language);
  // The miText field names the object whose PlainText is written, here the component's own object.
  // Each tx_ field has a different value, so the text shows which one was taken.
  world.Load(R"({"objects": [{"name": "H", "components": [{"type": "PlainText"},
    {"type": "letrasLeaderBoard", "miText": "H", "tx_occidental": "occ", "tx_korean": "ko",
     "tx_russian": "ru", "tx_chinese": "zh", "tx_japanese": "ja"}]}]})");
  world.Frames(1);
  EXPECT_EQ(world.engine.Find("H")->GetComponent<fw::PlainText>()->text(), GetParam().text);
}

// Header letters are grouped differently from the fonts above: Bulgarian takes the occidental text
// here although it has a font of its own there, and Russian does not share with it. The three
// Chinese settings share one text, and languages without a text of their own take the occidental
// one.
INSTANTIATE_TEST_SUITE_P(Rows, HeaderLetters,
                         ::testing::Values(HeaderRow{SystemLanguage::Korean, "ko"},
                                           HeaderRow{SystemLanguage::Russian, "ru"},
                                           HeaderRow{SystemLanguage::Chinese, "zh"},
                                           HeaderRow{SystemLanguage::ChineseSimplified, "zh"},
                                           HeaderRow{SystemLanguage::ChineseTraditional, "zh"},
                                           HeaderRow{SystemLanguage::Japanese, "ja"},
                                           HeaderRow{SystemLanguage::Bulgarian, "occ"},
                                           HeaderRow{SystemLanguage::Greek, "occ"},
                                           HeaderRow{SystemLanguage::Ukrainian, "occ"},
                                           HeaderRow{SystemLanguage::English, "occ"},
                                           HeaderRow{SystemLanguage::Unknown, "occ"}));

TEST(HeaderLetters, AnUnsetTextEmptiesTheLabel) {
  LabelWorld world(SystemLanguage::Japanese);
  // tx_japanese is missing while the occidental text is present. The choice follows the language
  // alone, so "old" is replaced by an empty text and not by "occ".
  world.Load(R"({"objects": [{"name": "H", "components": [{"type": "PlainText", "text": "old"},
    {"type": "letrasLeaderBoard", "miText": "H", "tx_occidental": "occ"}]}]})");
  world.Frames(1);
  EXPECT_EQ(world.engine.Find("H")->GetComponent<fw::PlainText>()->text(), "");
}

}  // namespace
