// The game given broken scene and asset data (a copy of assets/ passed with
// --assets): it refuses a scene it cannot build whole, or plays on with a
// placeholder, and says what is wrong once, naming the file and the thing;
// it never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using reliability_test::CountOccurrences;
using reliability_test::RunGame;

// Replaces the first `from` in an asset file; the test fails when it is not there.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string s = test_support::ReadFile(file);
  const auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  s.replace(at, from.size(), to);
  test_support::WriteFile(file, s);
}

struct BadAsset {
  const char* name;
  const char* scene;
  std::function<void(const fs::path& assets)> breakIt;
  bool refused;         // exit 2 without playing, or a run that plays on
  const char* message;  // what the one message must say
};

class BadAssetTest : public ::testing::TestWithParam<BadAsset> {};

TEST_P(BadAssetTest, RefusesOrFallsBackWithOneClearMessageAndNeverCrashes) {
  const BadAsset& c = GetParam();
  test_support::TempFolder folder;
  const fs::path assets = folder / "assets";
  fs::copy(KESTRUMBLE_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  c.breakIt(assets);
  if (HasFatalFailure()) return;

  std::vector<std::string> args = {"--offline", "--scene", c.scene, "--seconds", "2", "--assets", assets.string(),
                                   "--data-dir", (folder / "data").string()};
  const auto run = RunGame(args);
  ASSERT_EQ(run.signal, 0) << "crashed:\n" << run.output;
  EXPECT_EQ(run.exitCode, c.refused ? 2 : 0) << run.output;
  EXPECT_EQ(CountOccurrences(run.output, c.message), 1) << run.output;
  // Nothing was saved from a scene that never ran.
  if (c.refused) {
    EXPECT_FALSE(fs::exists(folder / "data" / "prefs.json"));
  }
}

void Edit(const fs::path& assets, const char* file, const char* from, const char* to) {
  Replace(assets / file, from, to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadAssetTest,
    ::testing::Values(
        BadAsset{"MalformedJson", "Menu",
                 [](const fs::path& a) { Edit(a, "scenes/menu_props.json", "\"objects\"", "\"objects\" ["); }, true,
                 "menu_props.json: malformed JSON"},
        // A number too large for a double is a parse error of its own kind.
        BadAsset{"NumberPastDouble", "Menu",
                 [](const fs::path& a) { Edit(a, "scenes/menu_props.json", "0.33", "8E5068"); }, true,
                 "menu_props.json: malformed JSON"},
        BadAsset{"AdPlacementsPastDouble", "Menu",
                 [](const fs::path& a) { Edit(a, "ads/placements.json", "0.75", "1E999"); }, false,
                 "placements.json: malformed JSON"},
        BadAsset{"EmptySceneFile", "Menu", [](const fs::path& a) { std::ofstream(a / "scenes/menu.json"); }, true,
                 "menu.json: malformed JSON"},
        BadAsset{"MissingPart", "Menu", [](const fs::path& a) { fs::remove(a / "scenes/menu_props.json"); }, true,
                 "cannot read included part 'menu_props.json'"},
        BadAsset{"UnknownClass", "Menu",
                 [](const fs::path& a) {
                   Edit(a, "scenes/menu_props.json", "\"type\": \"Translate\"", "\"type\": \"Traslate\"");
                 },
                 true, "object 'Prop/Avion': unknown class 'Traslate'"},
        BadAsset{"UnknownField", "Menu",
                 [](const fs::path& a) { Edit(a, "scenes/menu_props.json", "\"velocidad\": 1.5", "\"velocidat\": 1.5"); },
                 true, "field 'velocidat': unknown field of Translate"},
        BadAsset{"MissingObject", "Menu",
                 [](const fs::path& a) { Edit(a, "scenes/menu_props.json", "\"A\": \"Prop/A\"", "\"A\": \"Prop/Z\""); },
                 true, "field 'A': no object at path 'Prop/Z'"},
        BadAsset{"MissingTemplate", "Juego", [](const fs::path& a) { fs::remove(a / "templates/objetoPuntos.json"); },
                 true, "no template 'objetoPuntos'"},
        BadAsset{"UnknownFontInAScene", "Menu",
                 [](const fs::path& a) {
                   Edit(a, "scenes/menu_ui.json", "\"type\": \"TextLabel\",",
                        "\"type\": \"TextLabel\", \"font\": \"Occidentl\",");
                 },
                 true, "no font asset 'Occidentl'"},
        // A pooled copy whose template is bad is left out; the match plays on.
        BadAsset{"UnknownFontInATemplate", "Juego",
                 [](const fs::path& a) {
                   Edit(a, "templates/objetoPuntos.json", "\"font\": \"Occidental\"", "\"font\": \"Nonexistent\"");
                 },
                 false, "no font asset 'Nonexistent'"},
        // Unknown sounds play as silence.
        BadAsset{"UnknownSoundClip", "Menu",
                 [](const fs::path& a) {
                   Edit(a, "scenes/menu_ui.json", "\"clip\": \"menu_music\"", "\"clip\": \"menu_musik\"");
                 },
                 false, "unknown clip \"menu_musik\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing sprite is drawn as a visible placeholder: the run goes on and the
// screenshot is still taken.
TEST(BadAssets, AMissingSpriteIsReportedOnceAndTheFrameStillDraws) {
  test_support::TempFolder folder;
  const fs::path assets = folder / "assets";
  fs::copy(KESTRUMBLE_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "sprites/prop_plane.svg");
  const auto shot = folder / "shot.png";
  const auto run = RunGame({"--offline", "--scene", "Menu", "--assets", assets.string(), "--data-dir",
                            (folder / "data").string(), "--screenshot", shot.string(), "--at", "0.5"});
  ASSERT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountOccurrences(run.output, "sprite missing or broken: prop_plane.svg"), 1) << run.output;
  EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
