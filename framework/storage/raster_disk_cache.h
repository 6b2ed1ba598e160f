// Rasterised sprites kept on disk between runs, so an installed game's start
// reads pixels instead of rasterising its SVGs again. An entry is found by
// the SVG's bytes (a hash and their length), the raster size and the file
// format's version: an edited SVG, a new size or a new format simply misses.
// A file that is short, corrupt, of another version or of another image is
// ignored with a log line and replaced by the next store, never trusted.
// Stores are written by a thread of the cache's own (temporary, then rename),
// never on the caller's frame; the destructor finishes the queued ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw {

class DebugLog;

/// Pixels of one raster: 4 bytes a pixel, rows packed, in `format` (the
/// caller's pixel format code, stored as given).
struct Raster {
  std::uint32_t format = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

class RasterDiskCache {
 public:
  static constexpr std::uint32_t kFormatVersion = 1;

  /// `folder` is made when the first entry is stored; log may be null.
  RasterDiskCache(std::filesystem::path folder, DebugLog* log);
  ~RasterDiskCache();
  RasterDiskCache(const RasterDiskCache&) = delete;
  RasterDiskCache& operator=(const RasterDiskCache&) = delete;

  /// The stored raster of these source bytes asked for at this size, if a
  /// sound one is there (its own size may be smaller: an image keeps its shape).
  std::optional<Raster> Find(std::string_view source, int width, int height);
  /// Queues the raster made for that size for writing; returns at once.
  void Store(std::string_view source, int width, int height, Raster raster);
  /// Blocks until every queued store is written (tests, tools).
  void WaitWritten();

  /// The file an entry of these source bytes and size lives in.
  std::filesystem::path EntryPath(std::string_view source, int width, int height) const;
  static std::uint64_t Hash(const void* data, std::size_t size);

 private:
  struct Job {
    std::filesystem::path file;
    std::string contents;
  };
  void Run();
  void Log(const std::string& line);

  std::filesystem::path folder_;
  DebugLog* log_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread writer_;  // started by the first store
};

}  // namespace fw
