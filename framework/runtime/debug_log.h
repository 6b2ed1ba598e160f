// The debug log: plain text lines, no level or prefix, to stderr, to a log
// file in the data folder and to any observers (the headless trace).
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class DebugLog {
 public:
  using Observer = std::function<void(std::string_view line)>;

  DebugLog() = default;
  ~DebugLog();
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  /// Opens (appends to) a log file; failure is reported once on stderr and the log goes on without it.
  void OpenFile(const std::filesystem::path& file);
  void SetEchoToStderr(bool echo) { echo_ = echo; }
  /// Observers are called on the writing thread, under the log's lock.
  void AddObserver(Observer observer);

  /// Thread-safe. One call, one line; embedded newlines are kept as they are.
  void Write(std::string_view line);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> fileBuffer_;  // the file's stdio buffer, taken when it opens
  bool echo_ = true;
  std::vector<Observer> observers_;
};

}  // namespace fw
