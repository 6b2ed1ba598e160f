// Whole-file reads: every byte, whatever the size the system reports, and a
// clear error with nothing half-read for what is not a readable file.
#include "framework/runtime/read_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fw {
namespace {

TEST(ReadWholeFile, ReadsEveryByte) {
  const test_support::TempFolder folder;
  std::string large(70000, 'x');
  for (std::size_t i = 0; i < large.size(); i += 997) large[i] = static_cast<char>(i % 256);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"nul_inside", std::string("a\0b\n", 4)}, {"larger_than_a_block", large}};
  for (const auto& c : cases) {
    test_support::WriteFile(folder / c.name, c.bytes);
    std::string out = "left over";
    EXPECT_FALSE(ReadWholeFile(folder / c.name, out)) << c.name;
    EXPECT_EQ(out, c.bytes) << c.name;
  }
}

// Files under /proc report a size of 0 and are still read to their end.
TEST(ReadWholeFile, ReadsAFileThatReportsNoSize) {
  std::string out;
  ASSERT_FALSE(ReadWholeFile("/proc/self/status", out));
  EXPECT_NE(out.find("Name:"), std::string::npos);
  EXPECT_EQ(out.back(), '\n');
}

TEST(ReadWholeFile, ReportsWhatCannotBeReadAndKeepsNothing) {
  const test_support::TempFolder folder;
  const struct {
    std::filesystem::path path;
    std::errc error;
  } cases[] = {{folder / "missing.json", std::errc::no_such_file_or_directory},
               {folder.path(), std::errc::is_a_directory}};
  for (const auto& c : cases) {
    std::string out = "left over";
    EXPECT_EQ(ReadWholeFile(c.path, out), std::make_error_code(c.error)) << c.path;
    EXPECT_TRUE(out.empty()) << c.path;
  }
}

}  // namespace
}  // namespace fw
