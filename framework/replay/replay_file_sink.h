// Puts a replay's bytes into its file off the frame. The recorder hands each
// chunk over and goes on; a thread of the sink's own appends it and hands it
// to the kernel at once, so a crash of the game loses only the chunk in
// flight, never what was written before it. At the run's end the same thread
// swaps the whole file for its compressed form. The page has no threads to
// spare: there each write goes into the in-memory file system on the spot.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fw {

class ReplayFileSink {
 public:
  /// Creates or truncates `file`; null with `error` when it cannot be written.
  static std::unique_ptr<ReplayFileSink> Open(const std::filesystem::path& file, std::string& error);
  /// Writes what is still held, then closes the file.
  ~ReplayFileSink();
  ReplayFileSink(const ReplayFileSink&) = delete;
  ReplayFileSink& operator=(const ReplayFileSink&) = delete;

  /// Hands `size` bytes over to be appended; never waits for the disk.
  void Append(const std::uint8_t* data, std::size_t size);
  /// Once every byte handed over is written, puts `bytes` in the file's
  /// place in one step: written beside it, then renamed over it, so the
  /// file is always either what was appended or `bytes`, never a mix. If
  /// that fails, the appended file stays (replacedFailed() tells); never
  /// waits for the disk. Nothing may be appended after it.
  void Replace(std::vector<std::uint8_t> bytes);
  /// Returns once every byte handed over is in the file (or its write failed).
  void WaitWritten();
  /// A write failed (a full disk): nothing more is written.
  bool failed() const;
  /// The last Replace left the appended file in place.
  bool replaceFailed() const;

 private:
  ReplayFileSink(std::FILE* out, std::filesystem::path file);
  void WriterLoop();
  /// Writes `bytes` beside the file and renames them over it; false on any failure.
  bool WriteReplacement(const std::vector<std::uint8_t>& bytes) const;

  std::FILE* out_;
  std::filesystem::path file_;
  std::vector<std::uint8_t> replacement_;  // handed over by Replace, not yet written
  bool replacing_ = false;
  bool replaceFailed_ = false;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::vector<std::uint8_t> pending_;  // handed over, not yet taken by the thread
  std::vector<std::uint8_t> writing_;  // the thread's, while it writes
  bool busy_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace fw
