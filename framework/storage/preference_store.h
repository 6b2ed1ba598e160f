// The persistent integer preference store.
//
// Reads and writes happen in memory and are visible at once to every reader;
// SetInt hands the change to the store's backend and returns without waiting
// for storage. The desktop backend (file_preference_backend.h) keeps one JSON
// file and states its two levels of durability: a killed process loses nothing
// handed over more than a moment before, a power cut at most about the last second.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/runtime/debug_log.h"
#include "framework/storage/file_preference_backend.h"
#include "framework/storage/preference_backend.h"
#include "framework/storage/preference_file.h"

namespace fw {

class PreferenceStore final : private PreferenceSource {
 public:
  /// How the store replaces a file's text; the real one is ReplaceFile.
  using SaveFunction = std::function<std::error_code(const std::filesystem::path& file, std::string_view text)>;

  /// Loads file (absent: starts empty) and starts the writer threads.
  PreferenceStore(std::filesystem::path file, DebugLog& log);
  /// The same with another way of reaching the disk, for tests of failing or slow disks.
  PreferenceStore(std::filesystem::path file, DebugLog& log, PreferenceDisk disk);
  /// A save function alone: nothing to sync (tests of failing disks).
  PreferenceStore(std::filesystem::path file, DebugLog& log, SaveFunction save);
  /// Any other backend (a platform's own storage); `file` only names it.
  PreferenceStore(std::filesystem::path file, std::unique_ptr<PreferenceBackend> backend, bool persistent);
  /// A store that never touches the disk.
  static std::unique_ptr<PreferenceStore> InMemory(DebugLog& log);

  /// Writes and syncs what was set, then stops the backend.
  ~PreferenceStore() override;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// 0 when the key is absent. Thread-safe.
  int GetInt(std::string_view key) const;
  /// Thread-safe; never waits for the disk. Any string is a valid key.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  /// Takes the room for `key` now, so that its first SetInt allocates
  /// nothing: for keys a scene saves during play, called when it loads.
  /// Stores nothing and changes no value; a key already there needs no room.
  void PrepareKey(std::string_view key);

  /// Blocks until everything set so far has been written and made durable, or
  /// the attempt failed (see SavingWorks): for the end of a run, never a frame.
  /// Returns at once for an in-memory store.
  void Flush();
  /// Counts the changes made so far (0 for none): a mark for WaitSaved, and
  /// what PreferenceReader compares to skip reading an unchanged store.
  /// Takes no lock; a value read after it is at least as new.
  std::uint64_t changeCount() const { return version_.load(std::memory_order_acquire); }
  /// Blocks until every change up to the mark `count` has been written (safe
  /// against a process kill, not yet synced); for tests and tools.
  void WaitSaved(std::uint64_t count);

  /// False for an in-memory store and while the last save attempt failed.
  bool SavingWorks() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  struct InMemoryTag {};
  explicit PreferenceStore(InMemoryTag);

  std::uint64_t Snapshot(PreferenceValues& out) const override;

  std::filesystem::path file_;  // empty for an in-memory store
  mutable std::mutex mutex_;
  PreferenceValues values_;
  std::vector<PreferenceValues::node_type> prepared_;  // room for keys not yet set
  std::atomic<std::uint64_t> version_ = 0;  // counts changes; bumped under mutex_ after the value
  bool persistent_ = false;    // false: in memory, or a bad file could not be moved aside
  std::unique_ptr<PreferenceBackend> backend_;  // null for an in-memory store; last, so it stops first
};

}  // namespace fw
