// A match played while the disk does not answer at all: the preference
// writer is held inside its first write for as long as the test likes. The
// frames must keep coming and the score keep changing, and once the disk is
// let go every value the match set must reach the file. Nothing here is timed:
// the test counts frames and writes, so a slow machine passes as well.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "app/game_world.h"
#include "framework/storage/file_preference_backend.h"
#include "framework/storage/preference_file.h"
#include "tests/support/game_options.h"
#include "tests/support/gate.h"
#include "tests/support/temp_folder.h"

namespace {

// A disk the test holds shut at a gate; what was written last is kept for the test.
class StuckDisk {
 public:
  fw::PreferenceDisk Disk() {
    return {[this](const std::filesystem::path&, std::string_view text) -> std::error_code {
              {
                std::lock_guard lock(mutex_);
                ++writes_;
              }
              gate_.Enter();
              std::lock_guard lock(mutex_);
              text_ = text;
              return {};
            },
            [this](const std::filesystem::path&) -> std::error_code {
              std::lock_guard lock(mutex_);
              syncedText_ = text_;
              return {};
            }};
  }
  void Release() { gate_.Open(); }
  int writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  fw::PreferenceValues Decoded(bool synced) {
    std::lock_guard lock(mutex_);
    return fw::DecodePreferences(synced ? syncedText_ : text_, nullptr).value_or(fw::PreferenceValues{});
  }

 private:
  test_support::Gate gate_;
  std::mutex mutex_;
  int writes_ = 0;
  std::string text_, syncedText_;
};

TEST(StuckDisk, TheMatchPlaysOnWhileTheWriterIsHeldAndEveryValueIsSavedOnceItIsLetGo) {
  test_support::TempFolder folder;
  app::Options options = test_support::OfflineRun("Juego", folder / "data", 7);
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
