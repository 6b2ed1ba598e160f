/*
 * Checks where fw::DataFolder puts its folder and that the folder exists once it has been
 * resolved. The fixture passes a lookup into env_ in place of the process environment, so a test
 * changes the variables by assigning to the map and then calls Resolve again.
 */
#include "framework/device/data_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public testing::Test {
 protected:
  fs::path Resolve(const std::optional<fs::path>& overrideDir) {
    return fw::DataFolder(overrideDir, [this](const char* name) -> const char* {
      const auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    });
  }
  test_support::TempFolder folder_;
  // Initialised from folder_, so it has to stay declared after it.
  const fs::path root_ = folder_.path();
  std::map<std::string, std::string> env_;
};

TEST_F(DataFolderTest, XdgDataHomeThenHomeThenOverride) {
  env_["HOME"] = (root_ / "home").string();
  EXPECT_EQ(Resolve(std::nullopt), root_ / "home" / ".local" / "share" / "kestrumble");
  EXPECT_TRUE(fs::is_directory(root_ / "home" / ".local" / "share" / "kestrumble"));

  env_["XDG_DATA_HOME"] = "relative/path";  // not absolute: ignored
  EXPECT_EQ(Resolve(std::nullopt), root_ / "home" / ".local" / "share" / "kestrumble");

  env_["XDG_DATA_HOME"] = (root_ / "xdg").string();
  EXPECT_EQ(Resolve(std::nullopt), root_ / "xdg" / "kestrumble");
  EXPECT_TRUE(fs::is_directory(root_ / "xdg" / "kestrumble"));

  // Both variables are still set here, so this shows the override winning. It is used as given,
  // with no program name appended.
  EXPECT_EQ(Resolve(root_ / "given" / "deep"), root_ / "given" / "deep");
  EXPECT_TRUE(fs::is_directory(root_ / "given" / "deep"));
}

TEST_F(DataFolderTest, FolderThatCannotBeMadeIsAClearError) {
  // A regular file where a parent directory is needed makes creation fail whatever the user's
  // permissions.
  std::ofstream(root_ / "a-file") << "x";
  try {
    Resolve(root_ / "a-file" / "sub");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((root_ / "a-file" / "sub").string()), std::string::npos) << e.what();
  }
}

}  // namespace
