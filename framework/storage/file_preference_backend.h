// The desktop preference backend: one JSON file in the data folder, kept by
// two threads of its own so that no frame ever waits for the disk.
//
// Durability, in two levels:
// - A process kill (SIGKILL, a crash) loses nothing that was handed over more
//   than a moment before it: the writer thread replaces the file (see
//   atomic_file.h) as soon as a value changes, with no fsync, and the kernel
//   keeps written data when a process dies.
// - A power cut loses at most about the last second: the syncer thread makes
//   the latest written file durable (fsync) at most about once a second while
//   values change, and again when the run ends (WaitDurable, the destructor).
//   Should the cut leave the live file torn, the copy made durable last is
//   loaded instead.
//
// A corrupt or unreadable file is moved aside (never deleted) and named in the
// debug log; a folder that cannot be written is reported once and the game
// keeps playing from memory while the writer tries again now and then.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "framework/runtime/debug_log.h"
#include "framework/storage/preference_backend.h"

namespace fw {

/// How the backend reaches the disk; both run on the backend's threads only.
struct PreferenceDisk {
  /// Replaces the file's text atomically and promptly; the real one is ReplaceFile.
  std::function<std::error_code(const std::filesystem::path& file, std::string_view text)> write;
  /// Makes the last write survive a power cut; the real one is SyncReplacedFile. Empty: nothing to do.
  std::function<std::error_code(const std::filesystem::path& file)> sync;

  static PreferenceDisk Real();
};

class FilePreferenceBackend final : public PreferenceBackend {
 public:
  FilePreferenceBackend(std::filesystem::path file, DebugLog& log, PreferenceDisk disk);
  /// Writes and syncs what is left, then stops both threads.
  ~FilePreferenceBackend() override;
  FilePreferenceBackend(const FilePreferenceBackend&) = delete;
  FilePreferenceBackend& operator=(const FilePreferenceBackend&) = delete;

  PreferenceValues Load() override;
  void Start(const PreferenceSource& source) override;
  void Changed(std::uint64_t version) override;
  void WaitWritten(std::uint64_t version) override;
  void WaitDurable(std::uint64_t version) override;
  bool Working() const override;

  /// False when a bad file could not be moved aside: this run keeps to memory.
  bool persistent() const { return persistent_; }

  /// At most this often a sync while values keep changing.
  static constexpr std::chrono::milliseconds kSyncInterval{1000};

 private:
  bool LoadFrom(const std::filesystem::path& path, PreferenceValues& out, std::string& reason) const;
  bool MoveAside(const std::string& reason);
  void WriterLoop();
  void SyncerLoop();
  void Report(bool failing, std::error_code ec, std::string_view what, std::string_view consequence);

  std::filesystem::path file_;
  DebugLog& log_;
  PreferenceDisk disk_;
  const PreferenceSource* source_ = nullptr;
  bool persistent_ = true;

  mutable std::mutex mutex_;
  std::condition_variable wakeWriter_;
  std::condition_variable wakeSyncer_;
  std::condition_variable progress_;  // WaitWritten and WaitDurable wait here
  std::uint64_t changed_ = 0;         // the latest version handed over
  std::uint64_t written_ = 0;         // the version the last finished write attempt held
  std::uint64_t writtenOk_ = 0;       // the version the last successful write held
  std::uint64_t synced_ = 0;          // the version the last finished sync attempt covered
  std::uint64_t syncWanted_ = 0;      // a WaitDurable caller wants this synced now
  bool writeFailing_ = false;         // reported once per run of failures
  bool syncFailing_ = false;
  bool stopWriter_ = false;
  bool stopSyncer_ = false;
  std::thread writer_;
  std::thread syncer_;
  // In the browser, which has no writer thread: the write waiting for the end
  // of the current task, if one is; shared with the callback that runs it.
  struct TaskEndWrite* taskEndWrite_ = nullptr;
  void WriteNowIfWaiting();
};

}  // namespace fw
