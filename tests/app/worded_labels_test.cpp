// The match's worded labels read the wordings table of the run's language (the
// table is built for that language and English only): each language's own
// wording, English for a language without one.
#include <gtest/gtest.h>

#include <string>

#include "app/game_world.h"
#include "framework/runtime/game_object.h"
#include "framework/ui/text_label.h"
#include "tests/support/files.h"
#include "tests/support/game_options.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

struct LanguageCase {
  const char* language;
  const char* field;  // the wording it reads
};

class WordedLabels : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(WordedLabels, ShowTheRunsLanguage) {
  const test_support::TempFolder folder;
  Options options = test_support::OfflineRun("Juego", folder / "data", 1);
  options.headless = true;
  options.language = GetParam().language;
  options.assetsDir = KESTRUMBLE_SOURCE_DIR "/assets";
  GameWorld world(options, true);
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.02);

  const std::string wording = test_support::ReadAsset("wordings.json")["label_score"][GetParam().field];
  ASSERT_FALSE(wording.empty());
  fw::GameObject* score = world.engine().Find("Canvas/Score");
  ASSERT_NE(score, nullptr);
  auto* label = score->GetComponent<fw::TextLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().rfind(wording, 0), 0u) << label->text();
}

INSTANTIATE_TEST_SUITE_P(Languages, WordedLabels,
                         ::testing::Values(LanguageCase{"Japanese", "Japanese_"}, LanguageCase{"German", "German_"},
                                           LanguageCase{"English", "English_"}, LanguageCase{"Turkish", "English_"}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace app
