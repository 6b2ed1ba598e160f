// A match played while the disk does not answer at all: the preference
// writer is held inside its first write for as long as the test likes. The
// frames must keep coming and the score keep changing, and once the disk is
// let go every value the match set must reach the file. Nothing here is timed:
// the test counts frames and writes, so a slow machine passes as well.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "app/game_world.h"
#include "framework/storage/file_preference_backend.h"
#include "framework/storage/preference_file.h"
#include "reliability_temp.h"

namespace {

using namespace std::chrono_literals;

// A disk the test holds shut; what was written last is kept for the test.
class StuckDisk {
 public:
  fw::PreferenceDisk Disk() {
    return {[this](const std::filesystem::path&, std::string_view text) -> std::error_code {
              std::unique_lock lock(mutex_);
              ++writes_;
              // A safety net for a failing test, not a bound the test relies on.
              released_.wait_for(lock, 120s, [&] { return !held_; });
              text_ = text;
              return {};
            },
            [this](const std::filesystem::path&) -> std::error_code {
              std::lock_guard lock(mutex_);
              ++syncs_;
              syncedText_ = text_;
              return {};
            }};
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    released_.notify_all();
  }
  int writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  fw::PreferenceValues Decoded(bool synced) {
    std::lock_guard lock(mutex_);
    return fw::DecodePreferences(synced ? syncedText_ : text_, nullptr).value_or(fw::PreferenceValues{});
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = true;
  int writes_ = 0, syncs_ = 0;
  std::string text_, syncedText_;
};

TEST(StuckDisk, TheMatchPlaysOnWhileTheWriterIsHeldAndEveryValueIsSavedOnceItIsLetGo) {
  reliability_test::TempFolder folder;
  app::Options options;
  options.scene = "Juego";
  options.dataDir = folder / "data";
  options.seedGiven = true;
  options.seed = 7;
  options.offline = true;
  options.bot = true;
  options.dt = 0.02;

  StuckDisk disk;
  fw::PreferenceValues finalValues;
  {
    app::GameWorld world(options, true, disk.Disk());
    std::string error;
    ASSERT_TRUE(world.Start(error)) << error;
    std::set<int> scores;
    // Two minutes of play: many catches, each a new score handed to the store.
    for (int frame = 0; frame < 6000; ++frame) {
      world.Frame(options.dt);
      scores.insert(world.prefs().GetInt("_score"));
    }
    EXPECT_GE(scores.size(), 10u) << "the match must have changed the score while the disk was held";
    EXPECT_LE(disk.writes(), 1) << "the writer is still inside its first write";

    disk.Release();
    world.prefs().Flush();
    finalValues = {{"_score", world.prefs().GetInt("_score")}, {"_credits", world.prefs().GetInt("_credits")}};
    const auto saved = disk.Decoded(false);
    for (const auto& [key, value] : finalValues) {
      ASSERT_TRUE(saved.count(key)) << key;
      EXPECT_EQ(saved.at(key), value) << key;
    }
  }
  // The end of the run leaves the last values synced too.
  const auto synced = disk.Decoded(true);
  for (const auto& [key, value] : finalValues) {
    ASSERT_TRUE(synced.count(key)) << key;
    EXPECT_EQ(synced.at(key), value) << key;
  }
}

}  // namespace
