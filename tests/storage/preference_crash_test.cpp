// A writer process killed with SIGKILL at random moments must leave a file
// that is whole and holds an old or a new value, never a torn one, and must
// never lose a value that Flush had confirmed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "framework/storage/preference_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

struct RunResult {
  bool started = false;  // printed its start line
  int start = 0;
  int lastSet = 0;       // highest value the child said it had set
  int lastDurable = 0;   // highest value the child said Flush had put on disk
};

RunResult Parse(const std::vector<std::string>& lines) {
  RunResult r;
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string word;
    int n = 0;
    in >> word >> n;
    if (word == "start") {
      r.started = true;
      r.start = r.lastSet = r.lastDurable = n;
    } else if (word == "set") {
      r.lastSet = std::max(r.lastSet, n);
    } else if (word == "durable") {
      r.lastDurable = std::max(r.lastDurable, n);
    }
  }
  return r;
}

TEST(PreferenceStoreCrash, SigkillAtRandomMomentsNeverTearsOrLosesConfirmedValues) {
  test_support::TempFolder folder;
  const auto file = folder / "prefs.json";
  std::mt19937 rng(20261223);
  // Most kills land a chosen number of writes into the run, plus a jitter, so
  // the same kills happen on any machine; every fourth one during start-up.
  std::uniform_int_distribution<int> writesIn(1, 200);
  std::uniform_int_distribution<int> jitterUs(0, 300);
  int onDisk = 0;  // counter in the file after the previous kill

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    storage_test::ChildProcess child({PREFS_WRITER_CHILD, "count", file.string()});
    ASSERT_TRUE(child.started());
    if (round % 4 != 0) {
      // Counting goes up by one from what is on disk, so this line is the first with its prefix.
      const int value = onDisk + writesIn(rng);
      ASSERT_TRUE(child.WaitForLine("set " + std::to_string(value), std::chrono::minutes(3)))
          << "the writer never set " << value;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(jitterUs(rng)));
    child.Kill();
    const RunResult run = Parse(child.lines());

    for (const auto& line : child.lines()) EXPECT_NE(line.rfind("log ", 0), 0u) << line;
    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(onDisk, 0) << "the file vanished";
      continue;
    }
    const std::string text = test_support::ReadFile(file);
    std::string error;
    const auto values = fw::DecodePreferences(text, &error);
    ASSERT_TRUE(values) << "torn file: " << error << "\n" << text;
    const int counter = values->count("counter") ? values->at("counter") : 0;
    const int credits = values->count("_credits") ? values->at("_credits") : 0;

    if (run.started) {
      EXPECT_EQ(run.start, onDisk) << "the child read what the last one left";
    }
    EXPECT_GE(counter, onDisk) << "a value that was on disk was lost";
    EXPECT_GE(counter, run.lastDurable) << "a flushed value was lost";
    // The child may be killed between a set and saying so: one ahead at most.
    EXPECT_LE(counter, (run.started ? run.lastSet : onDisk) + 1);
    // Both keys come from one snapshot: credits is the same value or the one before.
    EXPECT_TRUE(credits == counter || credits == counter - 1) << counter << " " << credits;
    onDisk = counter;
  }
  EXPECT_GT(onDisk, 0) << "no write ever reached the disk";
  EXPECT_TRUE(std::filesystem::directory_iterator(folder.path()) != std::filesystem::directory_iterator());
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
  }
}

}  // namespace
