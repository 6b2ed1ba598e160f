// The real game, killed with SIGKILL at random moments while it earns credits
// (the menu's rewarded video) and scores (a match played by the autopilot),
// must leave every save file readable and must never lose a credit or a score
// that its store's writer had written before the kill.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "framework/storage/preference_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Only turns a hang into a failure; the game starts in well under a second.
constexpr auto kHangGuard = std::chrono::minutes(3);

struct FrameLine {
  long frame = 0;
  int credits = 0, score = 0, points = 0;
};

struct ChildReport {
  std::vector<FrameLine> frames;  // in order; the start line counts as frame 0
  long saved = -1;                // the last frame whose values the writer had written
};

// The child's "start", "frame ..." and "saved N" lines.
ChildReport ParseReport(const std::vector<std::string>& lines) {
  ChildReport report;
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string word, key;
    FrameLine f;
    in >> word;
    if (word == "start") {
      in >> key >> f.credits >> key >> f.score;
    } else if (word == "frame") {
      in >> f.frame >> key >> f.credits >> key >> f.score >> key >> f.points;
    } else if (word == "saved") {
      long n = -1;
      if (in >> n) report.saved = std::max(report.saved, n);
      continue;
    } else {
      continue;
    }
    if (in) report.frames.push_back(f);
  }
  return report;
}

// The menu script: ask for the video once it has loaded, skip it once it lets
// us (after 4 s), and again once the next copy has loaded (4 s later).
std::filesystem::path WriteVideoScript(const std::filesystem::path& dir) {
  const auto file = dir / "video.jsonl";
  std::ofstream out(file);
  for (int i = 0; i < 500; ++i) {
    out << R"({"t": )" << 2.5 + 9.0 * i << R"(, "click": "MenuCanvas/VerVideo"})" << "\n";
    out << R"({"t": )" << 7.0 + 9.0 * i << R"(, "click": "AdVideo/Skip"})" << "\n";
  }
  return file;
}

// Whole and consistent by SQLite's own check; absent is fine (never opened).
void ExpectSqliteIntact(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  std::string result;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0] ? values[0] : "";
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(result, "ok") << file;
}

TEST(SaveCrash, SigkillAtRandomMomentsKeepsEveryFileReadableAndLosesNoCreditOrScore) {
  test_support::TempFolder folder;
  const auto data = folder / "data";
  const auto script = WriteVideoScript(folder.path());
  const auto prefsFile = data / "prefs.json";
  std::mt19937 rng(20261223);
  // Where the kill lands, counted in the child's frames (a quarter second of
  // game time each) so that it means the same on any machine, plus a jitter
  // within one frame so that it lands anywhere in the frame's work.
  std::uniform_int_distribution<int> killFrame(2, 75);
  std::uniform_int_distribution<int> jitterUs(0, 4000);  // the child's frame is 4 ms

  int creditFloor = 0;  // credits confirmed on disk so far: never to go down
  int earnedCredits = 0, scoredRounds = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool menu = round % 4 != 3;  // mostly credits; every fourth round a longer match
    storage_test::ChildProcess child({GAME_CRASH_CHILD, menu ? "menu" : "match", data.string(), script.string()});
    ASSERT_TRUE(child.started());
    if (round % 5 == 0) {
      // One kill in five lands while the game starts up (or just after).
      std::this_thread::sleep_for(std::chrono::microseconds(jitterUs(rng)));
    } else {
      // A catch needs a dropping to fall, which takes the match a few seconds of game time.
      const int frame = menu ? killFrame(rng) : 2 * killFrame(rng) + 50;
      ASSERT_TRUE(child.WaitForLine("frame " + std::to_string(frame) + " ", kHangGuard))
          << "the game never reached frame " << frame;
      // Its values written by the store's writer, so the kill tests what a written save is worth.
      ASSERT_TRUE(child.WaitForLine("saved " + std::to_string(frame), kHangGuard))
          << "the writer never wrote frame " << frame;
      std::this_thread::sleep_for(std::chrono::microseconds(jitterUs(rng)));
    }
    child.Kill();

    const ChildReport report = ParseReport(child.lines());
    const auto& frames = report.frames;
    if (!std::filesystem::exists(prefsFile)) {
      ASSERT_EQ(creditFloor, 0) << "the preference file vanished";
      continue;
    }
    std::string reason;
    const auto values = fw::DecodePreferences(test_support::ReadFile(prefsFile), &reason);
    ASSERT_TRUE(values) << "torn preference file: " << reason;
    const auto get = [&](const char* key) {
      const auto it = values->find(key);
      return it == values->end() ? 0 : it->second;
    };
    const int credits = get("_credits"), score = get("_score");
    EXPECT_GE(credits, creditFloor) << "a credit saved in an earlier run was lost";

    const auto settled = std::find_if(frames.begin(), frames.end(),
                                      [&](const FrameLine& f) { return f.frame == report.saved; });
    if (settled != frames.end()) {
      // What the writer had written before the kill, and every later value
      // the store held: the file may hold any of them, never an older one.
      const FrameLine& last = frames.back();
      EXPECT_GE(credits, settled->credits) << "a credit written at frame " << settled->frame << " was lost";
      EXPECT_LE(credits, last.credits + 1) << "more credits on disk than were ever earned";
      std::set<int> possible;
      for (auto f = settled; f != frames.end(); ++f) possible.insert(f->score);
      // The kill may land mid-frame after one more change that was never printed.
      possible.insert({last.score + last.points, std::max(0, last.score - last.points)});
      EXPECT_TRUE(possible.count(score)) << "score " << score << " on disk; the writer had written "
                                         << settled->score << " at frame " << settled->frame
                                         << ", the child's last was " << last.score;
      if (last.credits > frames.front().credits) ++earnedCredits;
      if (last.score != frames.front().score) ++scoredRounds;
    }
    creditFloor = std::max(creditFloor, credits);
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
          << "a save file had to be moved aside: " << entry.path();
    }
    ExpectSqliteIntact(data / "leaderboard.sqlite3");
    if (HasFatalFailure()) return;
  }
  // The kills must have hit a game that was earning, or the test proved nothing.
  EXPECT_GT(earnedCredits, 10);
  EXPECT_GT(creditFloor, 10);
  EXPECT_GE(scoredRounds, 5);
  std::ifstream log(data / "debug.log");
  EXPECT_TRUE(log.good()) << "the debug log is readable";
}

}  // namespace
