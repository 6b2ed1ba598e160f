// A data folder that cannot be made (a file in its way; as root a read-only
// folder would still be written): the game says so once and plays on from
// memory, credits included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game_run.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(UnsavedFolder, TheGameReportsItOnceAndKeepsPlayingFromMemory) {
  test_support::TempFolder folder;
  std::ofstream(folder / "blocker") << "not a folder\n";
  const auto data = folder / "blocker" / "kestrumble";
  const auto script = folder / "script.jsonl";
  std::ofstream(script) << R"({"t": 2.5, "click": "MenuCanvas/VerVideo"})" "\n"
                        << R"({"t": 7.0, "click": "AdVideo/Skip"})" "\n";
  const auto trace = folder / "trace.jsonl";
  const auto run = reliability_test::RunGame({"--offline", "--scene", "Menu", "--seconds", "10", "--snapshot-every",
                                              "1", "--data-dir", data.string(), "--input-script", script.string(),
                                              "--trace", trace.string()});
  ASSERT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(reliability_test::CountOccurrences(run.output, "cannot create the data folder"), 1) << run.output;
  EXPECT_EQ(reliability_test::CountOccurrences(run.output, "keeps playing from memory"), 1) << run.output;

  int credits = -1;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j.value("ev", "") == "snapshot" && j.contains("credits")) credits = j["credits"].get<int>();
  }
  EXPECT_EQ(credits, 2) << "the first-run credit and the video's, kept in memory";
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "blocker")) << "the file in the way is untouched";
}

}  // namespace
