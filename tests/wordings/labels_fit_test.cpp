// Every worded label of the shipped scenes, in every language, drawn in its
// real label and font by the real renderer: its text must fit the label's box
// (shrunk no further than the label allows). A label with no box fails too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/ui/label_box.h"
#include "framework/ui/text_label.h"
#include "localisation/GameOverManager.h"
#include "localisation/LocalisedLabel.h"
#include "localisation/idioma.h"
#include "localisation/idiomaCredits.h"
#include "localisation/idiomaScore.h"
#include "tests/match_flow/whole_game_world.h"

namespace {

// The widest live value each kind of label appends to its wording.
std::string WidestSuffix(const LocalisedLabel& label) {
  // The longest value is tried, so a shorter score or count fits wherever this one does. A leading
  // space keeps the digits on the wording's last line, while the newline starts another line and
  // costs height instead.
  if (dynamic_cast<const idiomaScore*>(&label)) return " 00000000";
  if (dynamic_cast<const GameOverManager*>(&label)) return "\n00000000";
  if (dynamic_cast<const idioma*>(&label)) return " 16";
  if (dynamic_cast<const idiomaCredits*>(&label)) return " 88";
  return "";
}

// Climbs to the root, whose parent is null, then adds names on the way back down: C under B under
// A gives "A/B/C".
std::string PathOf(const fw::GameObject& o) {
  return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Anything but the exact words "left" and "right" counts as centred, an empty string included.
fw::HAlign AlignOf(const std::string& align) {
  return align == "left" ? fw::HAlign::Left : align == "right" ? fw::HAlign::Right : fw::HAlign::Center;
}

TEST(LabelsFit, EveryWordingFitsItsLabelInEveryLanguage) {
  flowtest::WholeGameWorld world;

  fw::SdlRendererConfig config;
  config.offscreen = true;
  config.assetsDir = KESTRUMBLE_SOURCE_DIR "/assets";
  std::string error;
  auto renderer = fw::SdlRenderer::Create(config, &error);
  ASSERT_NE(renderer, nullptr) << error;

  int checked = 0;
  for (const char* scene : {"Juego", "Menu"}) {
    // Owns the built objects; the raw pointers in labels point into them, so it has to outlive the
    // loop below.
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    ASSERT_TRUE(world.loader.BuildScene(scene, roots, error)) << error;
    std::vector<LocalisedLabel*> labels;
    for (auto& root : roots) root->CollectComponentsInChildren(labels);
    // With no labels the loop below would pass without measuring anything.
    ASSERT_FALSE(labels.empty()) << scene;
    for (LocalisedLabel* worded : labels) {
      const std::string path = std::string(scene) + ":" + PathOf(worded->gameObject());
      const fw::TextLabel* label = worded->gameObject().GetComponent<fw::TextLabel>();
      ASSERT_NE(label, nullptr) << path;
      const fw::LabelBox box = fw::BoxOf(*label);
      if (box.width <= 0.0f || box.height <= 0.0f) {
        // Records the failure and moves on, so one run lists every label without a box.
        ADD_FAILURE() << path << ": no box to fit its text in";
        continue;
      }
      // Made afresh for each label, since the same text may fit one box and not another.
      std::set<std::tuple<std::string, std::string>> seen;  // languages sharing a wording and font
      for (int i = 0; i < fw::kSystemLanguageCount; ++i) {
        const auto language = static_cast<fw::SystemLanguage>(i);
        const std::string text = worded->WordingFor(language) + WidestSuffix(*worded);
        const std::string font = worded->FontFor(language).name;
        // The second member of emplace's result is false when the pair was already there. A
        // failure therefore names only the first language of those sharing a text and font.
        if (!seen.emplace(text, font).second) continue;
        fw::TextDraw draw;
        draw.text = text;
        draw.font = font;
        draw.pixelSize = label->pixelSize();
        draw.wrapWidth = label->wrapWidth();
        draw.align = AlignOf(label->align());
        draw.boxWidth = box.width;
        draw.boxHeight = box.height;
        draw.minPixelSize = label->minPixelSize();
        const fw::TextFit fit = renderer->FitText(draw);
        ++checked;
        EXPECT_TRUE(fit.fits) << path << " in " << fw::LanguageName(language) << ": \"" << text << "\" takes "
                              << fit.width << "x" << fit.height << " at size " << fit.pixelSize << ", the box is "
                              << box.width << "x" << box.height;
      }
    }
  }
  // Guards against a run that passes because it measured little: 20 labels with 26 distinct texts
  // each would give 520. Repeats skipped above don't count.
  EXPECT_GT(checked, 500);
}

}  // namespace
