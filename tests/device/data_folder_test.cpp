#include "framework/device/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrumble-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path Resolve(const std::optional<fs::path>& overrideDir) {
    return fw::DataFolder(overrideDir, [this](const char* name) -> const char* {
      const auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    });
  }
  fs::path root_;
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

  EXPECT_EQ(Resolve(root_ / "given" / "deep"), root_ / "given" / "deep");
  EXPECT_TRUE(fs::is_directory(root_ / "given" / "deep"));
}

TEST_F(DataFolderTest, FolderThatCannotBeMadeIsAClearError) {
  std::ofstream(root_ / "a-file") << "x";
  try {
    Resolve(root_ / "a-file" / "sub");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((root_ / "a-file" / "sub").string()), std::string::npos) << e.what();
  }
}

}  // namespace
