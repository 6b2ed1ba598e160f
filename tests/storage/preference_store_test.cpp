#include "framework/storage/preference_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "framework/storage/preference_file.h"
#include "framework/storage/preference_reader.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;

// A debug log that keeps its lines for the test to read.
class CapturedLog {
 public:
  CapturedLog() {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int CountContaining(const std::string& text) {
    int n = 0;
    for (const auto& line : lines()) n += line.find(text) != std::string::npos;
    return n;
  }
  fw::DebugLog log;

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A disk the test controls: it can hold a save in progress or fail it. Its
// waits are bounded only so that a failing test cannot hang the suite.
class FakeDisk {
 public:
  static constexpr auto kHangGuard = std::chrono::minutes(3);

  fw::PreferenceStore::SaveFunction Save() {
    return [this](const std::filesystem::path&, std::string_view text) -> std::error_code {
      std::unique_lock lock(mutex_);
      ++calls_;
      inSave_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, kHangGuard, [&] { return !hold_; });
      inSave_ = false;
      if (failure_) return failure_;
      text_ = text;
      return {};
    };
  }
  // The same disk with a sync step that counts its calls and can be held too.
  fw::PreferenceDisk WithSync() {
    return {Save(), [this](const std::filesystem::path&) -> std::error_code {
              std::unique_lock lock(mutex_);
              ++syncs_;
              inSync_ = true;
              changed_.notify_all();
              changed_.wait_for(lock, kHangGuard, [&] { return !holdSync_; });
              inSync_ = false;
              syncedText_ = text_;
              return {};
            }};
  }
  void HoldSync(bool hold) {
    std::lock_guard lock(mutex_);
    holdSync_ = hold;
    changed_.notify_all();
  }
  bool WaitUntilInSync() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [&] { return inSync_; });
  }
  int syncs() {
    std::lock_guard lock(mutex_);
    return syncs_;
  }
  fw::PreferenceValues synced() {
    std::lock_guard lock(mutex_);
    return fw::DecodePreferences(syncedText_, nullptr).value_or(fw::PreferenceValues{});
  }
  void Hold(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
  }
  bool WaitUntilInSave() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [&] { return inSave_; });
  }
  void Fail(std::error_code ec) {
    std::lock_guard lock(mutex_);
    failure_ = ec;
  }
  int calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  fw::PreferenceValues saved() {
    std::lock_guard lock(mutex_);
    return fw::DecodePreferences(text_, nullptr).value_or(fw::PreferenceValues{});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  bool inSave_ = false;
  bool holdSync_ = false;
  bool inSync_ = false;
  int syncs_ = 0;
  std::string syncedText_;  // what the file held when the last sync ran
  std::error_code failure_;
  int calls_ = 0;
  std::string text_;
};

using test_support::ReadFile;
using test_support::WriteFile;

std::vector<std::filesystem::path> FilesContaining(const std::filesystem::path& folder, const std::string& part) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

// The store in a nutshell: what one run sets, the next run reads.
TEST(PreferenceStore, KeepsValuesAcrossRuns) {
  TempFolder folder;
  CapturedLog log;
  const auto file = folder / "prefs.json";
  {
    fw::PreferenceStore store(file, log.log);
    EXPECT_EQ(store.GetInt("_credits"), 0);  // absent reads as 0
    EXPECT_FALSE(store.HasKey("_credits"));
    store.SetInt("_credits", 3);
    store.SetInt("_score", 125);
    store.SetInt("", INT_MIN);
    store.SetInt("odd \"key\"\n\\ \xff", INT_MAX);
    EXPECT_TRUE(store.HasKey("_credits"));
  }  // the destructor flushes
  fw::PreferenceStore again(file, log.log);
  EXPECT_EQ(again.GetInt("_credits"), 3);
  EXPECT_EQ(again.GetInt("_score"), 125);
  EXPECT_EQ(again.GetInt(""), INT_MIN);
  EXPECT_EQ(again.GetInt("odd \"key\"\n\\ \xff"), INT_MAX);
  EXPECT_TRUE(again.SavingWorks());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.tmp"));
}

// Room taken for a key is not a value: nothing is stored or saved until the
// key is set, and then it is stored like any other (a key already there, or
// prepared twice, takes no second room).
TEST(PreferenceStore, PreparedKeysStoreNothingUntilSet) {
  TempFolder folder;
  CapturedLog log;
  const auto file = folder / "prefs.json";
  {
    fw::PreferenceStore store(file, log.log);
    store.SetInt("_credits", 2);
    for (const char* key : {"_score", "_score", "_credits", "a key far longer than any short string keeps inline"})
      store.PrepareKey(key);
    EXPECT_FALSE(store.HasKey("_score"));
    EXPECT_EQ(store.changeCount(), 1u);
    store.Flush();
    const auto before = fw::DecodePreferences(ReadFile(file), nullptr);
    ASSERT_TRUE(before);
    EXPECT_EQ(*before, (fw::PreferenceValues{{"_credits", 2}}));
    store.SetInt("_score", 75);
    store.SetInt("a key far longer than any short string keeps inline", -4);
    store.SetInt("_credits", 5);
    EXPECT_EQ(store.GetInt("_score"), 75);
  }
  fw::PreferenceStore again(file, log.log);
  EXPECT_EQ(again.GetInt("_score"), 75);
  EXPECT_EQ(again.GetInt("_credits"), 5);
  EXPECT_EQ(again.GetInt("a key far longer than any short string keeps inline"), -4);
  EXPECT_TRUE(log.lines().empty());
}

TEST(PreferenceStore, FlushPutsEverythingOnDisk) {
  TempFolder folder;
  CapturedLog log;
  fw::PreferenceStore store(folder / "prefs.json", log.log);
  for (int i = 1; i <= 50; ++i) store.SetInt("_score", i * 25);
  store.Flush();
  const auto onDisk = fw::DecodePreferences(ReadFile(folder / "prefs.json"), nullptr);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->at("_score"), 1250);
}

TEST(PreferenceStore, WritesAreVisibleAtOnceWhileTheDiskIsBusy) {
  FakeDisk disk;
  CapturedLog log;
  fw::PreferenceStore store("prefs.json", log.log, disk.Save());
  disk.Hold(true);
  store.SetInt("_credits", 1);
  ASSERT_TRUE(disk.WaitUntilInSave());
  // The writer is stuck in the disk; the game's thread must not be.
  store.SetInt("_credits", 2);
  store.SetInt("_score", 50);
  EXPECT_EQ(store.GetInt("_credits"), 2);
  int seenOnOtherThread = 0;
  std::thread([&] { seenOnOtherThread = store.GetInt("_score"); }).join();
  EXPECT_EQ(seenOnOtherThread, 50);
  disk.Hold(false);
  store.Flush();
  EXPECT_EQ(disk.saved(), (fw::PreferenceValues{{"_credits", 2}, {"_score", 50}}));
}

// A sync can take tens of milliseconds; the prompt writes that make a value
// survive a crash must never queue behind it.
TEST(PreferenceStore, WritesGoOnWhileASyncIsStuckAndFlushSyncsTheLast) {
  FakeDisk disk;
  CapturedLog log;
  fw::PreferenceStore store("prefs.json", log.log, disk.WithSync());
  disk.HoldSync(true);
  store.SetInt("_score", 25);
  ASSERT_TRUE(disk.WaitUntilInSync());
  for (int i = 2; i <= 20; ++i) {
    store.SetInt("_score", i * 25);
    store.WaitSaved(store.changeCount());
    EXPECT_EQ(disk.saved().at("_score"), i * 25);
  }
  EXPECT_EQ(disk.syncs(), 1) << "one sync, stuck, while twenty writes went through";
  disk.HoldSync(false);
  store.Flush();
  EXPECT_EQ(disk.synced().at("_score"), 500) << "Flush makes the last value durable";
  EXPECT_LE(disk.syncs(), 3);
  EXPECT_TRUE(log.lines().empty());
}

TEST(PreferenceStore, TheEndOfARunSyncsWhatIsLeft) {
  FakeDisk disk;
  CapturedLog log;
  {
    fw::PreferenceStore store("prefs.json", log.log, disk.WithSync());
    for (int i = 1; i <= 50; ++i) store.SetInt("_credits", i);
  }
  EXPECT_EQ(disk.saved().at("_credits"), 50);
  EXPECT_EQ(disk.synced().at("_credits"), 50);
}

TEST(PreferenceStore, SettingTheSameValueWritesNothing) {
  FakeDisk disk;
  CapturedLog log;
  fw::PreferenceStore store("prefs.json", log.log, disk.Save());
  store.SetInt("_credits", 4);
  store.Flush();
  const int calls = disk.calls();
  store.SetInt("_credits", 4);
  store.Flush();
  EXPECT_EQ(disk.calls(), calls);
}

TEST(PreferenceStore, FullDiskIsReportedOnceAndPlayGoesOnFromMemory) {
  FakeDisk disk;
  CapturedLog log;
  fw::PreferenceStore store("prefs.json", log.log, disk.Save());
  disk.Fail(std::make_error_code(std::errc::no_space_on_device));
  for (int i = 1; i <= 5; ++i) {
    store.SetInt("_credits", i);
    store.Flush();  // returns although the save failed
  }
  EXPECT_EQ(store.GetInt("_credits"), 5);
  EXPECT_FALSE(store.SavingWorks());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.CountContaining("cannot save"), 1);

  // Space comes back: the writer retries on its own and saves the latest value.
  disk.Fail({});
  // The bound only guards against a hang: the retry comes when the writer gets to it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!store.SavingWorks() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(store.SavingWorks());
  EXPECT_EQ(disk.saved().at("_credits"), 5);
  EXPECT_EQ(log.CountContaining("works again"), 1);
}

TEST(PreferenceStore, InMemoryStoreNeverTouchesTheDisk) {
  CapturedLog log;
  auto store = fw::PreferenceStore::InMemory(log.log);
  store->SetInt("_credits", 2);
  store->Flush();
  EXPECT_EQ(store->GetInt("_credits"), 2);
  EXPECT_FALSE(store->SavingWorks());
  EXPECT_TRUE(store->file().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST(PreferenceStore, AReaderFollowsEveryChangeOfItsKeyFromAnyThreadAndStore) {
  CapturedLog log;
  auto store = fw::PreferenceStore::InMemory(log.log);
  fw::PreferenceReader reader("_score");
  EXPECT_EQ(reader.Get(*store), 0);  // absent
  store->SetInt("_score", 25);
  EXPECT_EQ(reader.Get(*store), 25);
  store->SetInt("_credits", 3);  // another key moves the count, not the value
  EXPECT_EQ(reader.Get(*store), 25);
  std::thread([&] { store->SetInt("_score", 50); }).join();
  EXPECT_EQ(reader.Get(*store), 50);
  // A second store with as many changes so far is still read for itself.
  auto other = fw::PreferenceStore::InMemory(log.log);
  other->SetInt("_score", 7);
  other->SetInt("_credits", 1);
  other->SetInt("_level", 2);
  ASSERT_EQ(other->changeCount(), store->changeCount());
  EXPECT_EQ(reader.Get(*other), 7);
  EXPECT_EQ(reader.Get(*store), 50);
}

TEST(PreferenceStore, LeftoverTemporaryIsIgnored) {
  TempFolder folder;
  CapturedLog log;
  WriteFile(folder / "prefs.json", fw::EncodePreferences({{"_credits", 2}}));
  WriteFile(folder / "prefs.json.tmp", "{\"format_vers");  // a write cut short
  fw::PreferenceStore store(folder / "prefs.json", log.log);
  EXPECT_EQ(store.GetInt("_credits"), 2);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(FilesContaining(folder.path(), "corrupt").empty());
}

// On disk: the live file and, once synced, a second name for the version made durable.
TEST(PreferenceStore, FlushLeavesTheDurableCopyOfTheLiveFile) {
  TempFolder folder;
  CapturedLog log;
  const auto file = folder / "prefs.json";
  fw::PreferenceStore store(file, log.log);
  store.SetInt("_credits", 4);
  store.Flush();
  EXPECT_EQ(ReadFile(folder / "prefs.json.synced"), ReadFile(file));
  EXPECT_TRUE(FilesContaining(folder.path(), ".tmp").empty());
}

// A power cut on a file system that does not order a rename after its data
// can leave the live file empty; the copy synced last is whole and loads.
TEST(PreferenceStore, TornLiveFileFallsBackToTheDurableCopy) {
  TempFolder folder;
  CapturedLog log;
  const auto file = folder / "prefs.json";
  WriteFile(file, "");
  WriteFile(folder / "prefs.json.synced", fw::EncodePreferences({{"_credits", 6}}));
  WriteFile(folder / "prefs.json.synced.tmp", "half a link");
  {
    fw::PreferenceStore store(file, log.log);
    EXPECT_EQ(store.GetInt("_credits"), 6);
    EXPECT_EQ(FilesContaining(folder.path(), "prefs.json.corrupt-").size(), 1u) << "the torn file is kept";
    EXPECT_EQ(log.CountContaining("restored"), 1);
    store.SetInt("_score", 75);
  }
  fw::PreferenceStore again(file, log.log);
  EXPECT_EQ(again.GetInt("_credits"), 6);
  EXPECT_EQ(again.GetInt("_score"), 75);
  EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.synced.tmp"));
}

TEST(PreferenceStore, CorruptFileIsMovedAsideNamedInTheLogAndDefaultsStart) {
  const char* contents[] = {
      "",
      "\x00\x01garbage",
      "{\"format_version\": 1, \"values\": {\"_credits\": 3",
      "{\"format_version\": 1, \"values\": {\"_credits\": 1e99}}",
      "{\"format_version\": 99, \"values\": {}}",
  };
  for (const char* text : contents) {
    SCOPED_TRACE(text);
    TempFolder folder;
    CapturedLog log;
    const auto file = folder / "prefs.json";
    WriteFile(file, text);
    {
      fw::PreferenceStore store(file, log.log);
      EXPECT_EQ(store.GetInt("_credits"), 0);
      const auto aside = FilesContaining(folder.path(), "prefs.json.corrupt-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadFile(aside[0]), text);  // kept byte for byte
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos);
      EXPECT_NE(log.lines()[0].find(aside[0].string()), std::string::npos);
      store.SetInt("_credits", 1);
    }
    // The next save writes a fresh, good file.
    fw::PreferenceStore again(file, log.log);
    EXPECT_EQ(again.GetInt("_credits"), 1);
  }
}

TEST(PreferenceStore, SecondCorruptionGetsItsOwnName) {
  TempFolder folder;
  CapturedLog log;
  const auto file = folder / "prefs.json";
  WriteFile(file, "first");
  { fw::PreferenceStore store(file, log.log); }
  WriteFile(file, "second");
  { fw::PreferenceStore store(file, log.log); }
  EXPECT_EQ(FilesContaining(folder.path(), "corrupt-").size(), 2u);
}

TEST(PreferenceStore, UnreadablePathIsMovedAside) {
  TempFolder folder;
  CapturedLog log;
  const auto file = folder / "prefs.json";
  std::filesystem::create_directory(file);  // cannot be read as a file
  std::filesystem::path aside;
  {
    fw::PreferenceStore store(file, log.log);
    store.SetInt("_credits", 2);
  }
  EXPECT_EQ(FilesContaining(folder.path(), "prefs.json.corrupt-").size(), 1u);
  EXPECT_EQ(log.CountContaining("moved aside"), 1);
  EXPECT_EQ(fw::PreferenceStore(file, log.log).GetInt("_credits"), 2);
}

// A real read-only folder. Root writes through permission bits, so the child
// drops to an unprivileged user before it opens the store.
TEST(PreferenceStore, ReadOnlyFolderIsReportedOnceAndPlayGoesOnFromMemory) {
  TempFolder folder;
  const auto file = folder / "prefs.json";
  WriteFile(file, fw::EncodePreferences({{"_credits", 3}}));
  namespace fs = std::filesystem;
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  storage_test::ChildProcess child({PREFS_WRITER_CHILD, "probe", file.string()});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Wait(std::chrono::minutes(3)), 0);
  const auto& lines = child.lines();
  ASSERT_FALSE(lines.empty());
  if (lines[0].rfind("skip", 0) == 0) GTEST_SKIP() << lines[0];

  int reports = 0;
  for (const auto& line : lines) reports += line.rfind("log ", 0) == 0;
  EXPECT_EQ(reports, 1) << "three failed saves, one report";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "loaded 3"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "value 7 saving no"), lines.end());
  // The old file is untouched and no temporary was left behind.
  EXPECT_EQ(fw::DecodePreferences(ReadFile(file), nullptr), (fw::PreferenceValues{{"_credits", 3}}));
  EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

}  // namespace
