// The persistent integer preference store.
//
// Reads and writes happen in memory and are visible at once to every reader;
// a writer thread of the store's own puts each change on disk within about a
// frame, atomically (see atomic_file.h), so SetInt never waits for the disk and
// a process killed at any moment leaves the old or the new file, never a torn one.
// A corrupt or unreadable file is moved aside (never deleted) and named in the
// debug log; a folder that cannot be written is reported once and the game
// keeps playing from memory.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "framework/runtime/debug_log.h"
#include "framework/storage/preference_file.h"

namespace fw {

class PreferenceStore {
 public:
  /// How the store puts a file's text on disk; the real one is WriteFileAtomically.
  using SaveFunction = std::function<std::error_code(const std::filesystem::path& file, std::string_view text)>;

  /// Loads file (absent: starts empty) and starts the writer thread.
  PreferenceStore(std::filesystem::path file, DebugLog& log);
  /// The same with another way of saving, for tests of failing disks.
  PreferenceStore(std::filesystem::path file, DebugLog& log, SaveFunction save);
  /// A store that never touches the disk.
  static std::unique_ptr<PreferenceStore> InMemory(DebugLog& log);

  /// Flushes what was set, then stops the writer thread.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// 0 when the key is absent. Thread-safe.
  int GetInt(std::string_view key) const;
  /// Thread-safe; never blocks on the disk. Any string is a valid key.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;

  /// Blocks until everything set so far has been written, or the attempt failed
  /// (see SavingWorks). Returns at once for an in-memory store.
  void Flush();
  /// Counts the changes made so far (0 for none): a mark for WaitSaved.
  std::uint64_t changeCount() const;
  /// Blocks until every change up to the mark `count` has been tried on disk,
  /// like Flush for an older state; usually returns at once.
  void WaitSaved(std::uint64_t count);

  /// False for an in-memory store and while the last save attempt failed.
  bool SavingWorks() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  struct InMemoryTag {};
  PreferenceStore(InMemoryTag, DebugLog& log);

  void Load();
  void MoveAside(const std::string& reason);
  // The writer: a thread of the store's own on the desktop; in the browser
  // the save happens on the frame that made the change, into memory, and
  // the browser's storage takes it from there without blocking the frame.
  void StartWriter();
  void StopWriter();
  void ChangeMade();  // after version_ moved; called without the lock
  void WriterLoop();
  // Saves `snapshot` as `version`, reports a change between failing and
  // working, and marks the attempt; the writer calls it without the lock.
  void SaveVersion(const PreferenceValues& snapshot, std::uint64_t version);

  std::filesystem::path file_;  // empty for an in-memory store
  DebugLog& log_;
  SaveFunction save_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer waits here for changes or stop
  std::condition_variable written_;  // Flush waits here for the writer
  PreferenceValues values_;
  std::uint64_t version_ = 0;    // counts changes
  std::uint64_t attempted_ = 0;  // the version the last finished save attempt held
  bool stopping_ = false;
  bool saveFailing_ = false;     // reported once per run of failures
  bool persistent_ = false;      // false: in memory, or a bad file could not be moved aside
  std::thread writer_;
};

}  // namespace fw
