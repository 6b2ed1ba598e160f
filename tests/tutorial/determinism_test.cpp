// Determinism: one seed gives one match. The same headless bot match is run
// twice in this process (so state left behind by a first run, such as a
// class-wide single instance or a cached table, would show) and once in a
// child process (so anything that depends on the process, such as addresses
// or the environment, would show), and the three traces must be the same
// bytes. The replays, the golden traces and the bot's benchmarks rely on it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runners.h"
#include "tests/storage/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace tutorial {
namespace {

namespace fs = std::filesystem;

class DeterminismTest : public ::testing::Test {
 protected:
  /// The match's arguments, writing its trace to `trace`. Every run starts
  /// from a fresh data folder at the same path, so even the stored state the
  /// game reads at start is the same.
  std::vector<std::string> Arguments(const fs::path& trace) {
    fs::remove_all(folder_ / "data");
    // clang-format off
    return {"--headless", "--scene", "Juego", "--seconds", "90", "--dt", "0.016666666666666666",
            "--seed", "42", "--bot", "--offline", "--data-dir", (folder_ / "data").string(),
            "--trace", trace.string(), "--snapshot-every", "5"};
    // clang-format on
  }

  std::string RunHere(const std::string& name) {
    const fs::path trace = folder_ / name;
    std::string error;
    auto options = app::ParseOptions(Arguments(trace), error);
    if (!options) {
      ADD_FAILURE() << error;
      return {};
    }
    EXPECT_EQ(app::RunHeadless(*options), 0);
    return test_support::ReadFile(trace);
  }

  std::string RunInChild(const std::string& name) {
    const fs::path trace = folder_ / name;
    std::vector<std::string> args = {KESTRUMBLE_GAME};
    for (const std::string& a : Arguments(trace)) args.push_back(a);
    storage_test::ChildProcess child(args);
    EXPECT_TRUE(child.started());
    EXPECT_EQ(child.Wait(std::chrono::minutes(5)), 0);
    return test_support::ReadFile(trace);
  }

  test_support::TempFolder folder_;
};

TEST_F(DeterminismTest, OneSeedGivesTheSameTraceTwiceHereAndInAChild) {
  const std::string first = RunHere("first.jsonl");
  const std::string second = RunHere("second.jsonl");
  const std::string child = RunInChild("child.jsonl");

  // A trace that records nothing would match itself: make sure the match happened.
  ASSERT_NE(first.find("\"ev\":\"drop\""), std::string::npos);
  int snapshots = 0;
  for (auto at = first.find("\"ev\":\"snapshot\""); at != std::string::npos;
       at = first.find("\"ev\":\"snapshot\"", at + 1))
    ++snapshots;
  EXPECT_EQ(snapshots, 18) << "one every five seconds of the ninety";
  EXPECT_TRUE(first == second) << "a second run in the same process differs from the first";
  EXPECT_TRUE(first == child) << "the run in a child process differs from the run here";
}

}  // namespace
}  // namespace tutorial
