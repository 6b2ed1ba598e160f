// Where the game finds its data: installed beside the program, in its build
// tree, or the folder given; a tree without scenes/ never counts.
#include "app/assets_dir.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class AssetsDirTest : public testing::Test {
 protected:
  // An assets folder: scenes/ makes it one, anything else does not.
  fs::path Data(const fs::path& dir, bool withScenes = true) {
    fs::create_directories(root_ / dir);
    if (withScenes) fs::create_directories(root_ / dir / "scenes");
    return root_ / dir;
  }
  fs::path Program(const fs::path& path) {
    fs::create_directories((root_ / path).parent_path());
    test_support::WriteFile(root_ / path, "");
    return root_ / path;
  }
  test_support::TempFolder folder_;
  const fs::path root_ = folder_.path();
};

TEST_F(AssetsDirTest, FindsTheDataInstalledBesideTheProgramFirst) {
  // An installed tree inside a source tree: the installed data wins.
  const fs::path installed = Data("src/stage/usr/share/kestrumble");
  Data("src/assets");
  AssetsSearch search{Program("src/stage/usr/games/kestrumble"), "../share/kestrumble", root_ / "src/assets"};
  EXPECT_EQ(FindAssetsDir(std::nullopt, search), installed);
}

TEST_F(AssetsDirTest, TheWindowProgramInItsOwnFolderFindsTheGamesData) {
  const fs::path installed = Data("usr/share/kestrumble");
  AssetsSearch search{Program("usr/libexec/kestrumble/kestrumble-window"), "../share/kestrumble", root_ / "src/assets",
                      "../../share/kestrumble"};
  EXPECT_EQ(FindAssetsDir(std::nullopt, search), installed);
}

TEST_F(AssetsDirTest, FallsBackInOrder) {
  struct Case {
    const char* name;
    bool installed, sourceAbove, builtFrom;  // which places hold scenes/ (the installed folder always exists)
    const char* expected;                    // relative to the fixture's root
  };
  const Case cases[] = {
      {"installed beside the program", true, true, true, "src/build/share/kestrumble"},
      {"installed folder without scenes: the build tree", false, true, true, "src/assets"},
      {"moved build, source where it was built", false, false, true, "elsewhere/assets"},
      {"nothing anywhere: the source path for the error", false, false, false, "elsewhere/assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    Data("src/build/share/kestrumble", c.installed);
    if (c.sourceAbove) Data("src/assets");
    if (c.builtFrom) Data("elsewhere/assets");
    AssetsSearch search{Program("src/build/release/app/kestrumble"), "../../share/kestrumble",
                        root_ / "elsewhere/assets"};
    EXPECT_EQ(FindAssetsDir(std::nullopt, search), root_ / c.expected);
  }
}

TEST_F(AssetsDirTest, AFolderGivenWinsEvenOverAnInstall) {
  Data("usr/share/kestrumble");
  AssetsSearch search{Program("usr/games/kestrumble"), "../share/kestrumble", {}};
  EXPECT_EQ(FindAssetsDir(fs::path("/my/data"), search), fs::path("/my/data"));
}

TEST_F(AssetsDirTest, AnUnknownProgramLocationStillFindsTheSource) {
  const fs::path source = Data("src/assets");
  EXPECT_EQ(FindAssetsDir(std::nullopt, AssetsSearch{{}, "../share/kestrumble", source}), source);
  EXPECT_EQ(FindAssetsDir(std::nullopt, AssetsSearch{}), fs::path("assets"));
}

}  // namespace
}  // namespace app
