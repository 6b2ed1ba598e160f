#include "framework/storage/raster_disk_cache.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/runtime/debug_log.h"
#include "framework/storage/atomic_file.h"

namespace fw {
namespace {

constexpr char kMagic[8] = {'K', 'S', 'R', 'A', 'S', 'T', 'E', 'R'};
// Guards against a size field that would have us allocate absurd amounts.
constexpr int kMaxSide = 8192;

// Everything before the pixels, fixed width, in the machine's byte order:
// the cache is this machine's own.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t format;
  std::uint64_t sourceHash;
  std::uint64_t sourceLength;
  std::uint32_t width;
  std::uint32_t height;
  std::uint64_t pixelsHash;
  std::uint32_t keyWidth;  // the size asked for; the raster may be smaller (kept aspect)
  std::uint32_t keyHeight;
};
static_assert(sizeof(Header) == 56);

bool SaneSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// The pixels and the format they are read in: a flipped bit in either is caught.
std::uint64_t PixelsHash(const Raster& r) {
  return RasterDiskCache::Hash(r.pixels.data(), r.pixels.size()) ^ RasterDiskCache::Hash(&r.format, sizeof r.format);
}

}  // namespace

std::uint64_t RasterDiskCache::Hash(const void* data, std::size_t size) {
  // FNV-1a over 8-byte words, then the tail bytes: quick on a quarter
  // megabyte of pixels, and any changed byte changes it.
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t h = 0xcbf29ce484222325ull ^ size;
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * kPrime;
  return h ^ (h >> 32);
}

RasterDiskCache::RasterDiskCache(std::filesystem::path folder, DebugLog* log) : folder_(std::move(folder)), log_(log) {}

RasterDiskCache::~RasterDiskCache() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();  // what was queued is written first
}

void RasterDiskCache::Log(const std::string& line) {
  if (log_) log_->Write(line);
}

std::filesystem::path RasterDiskCache::EntryPath(std::string_view source, int width, int height) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.raster",
                static_cast<unsigned long long>(Hash(source.data(), source.size())), width, height);
  return folder_ / name;
}

std::optional<Raster> RasterDiskCache::Find(std::string_view source, int width, int height) {
  if (!SaneSize(width, height)) return std::nullopt;
  const std::filesystem::path file = EntryPath(source, width, height);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;  // not cached yet: the ordinary miss, no word
  const auto ignored = [&](const char* why) {
    Log("sprite cache: " + file.filename().string() + " ignored (" + why + "), rasterised again");
    return std::nullopt;
  };
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return ignored("shorter than its header");
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return ignored("not a raster file");
  if (header.version != kFormatVersion) return ignored("another format version");
  if (header.sourceHash != Hash(source.data(), source.size()) || header.sourceLength != source.size() ||
      header.keyWidth != static_cast<std::uint32_t>(width) || header.keyHeight != static_cast<std::uint32_t>(height))
    return ignored("of another image or size");
  if (!SaneSize(static_cast<int>(header.width), static_cast<int>(header.height))) return ignored("an impossible size");
  Raster raster;
  raster.format = header.format;
  raster.width = static_cast<int>(header.width);
  raster.height = static_cast<int>(header.height);
  raster.pixels.resize(static_cast<std::size_t>(raster.width) * raster.height * 4);
  if (!in.read(reinterpret_cast<char*>(raster.pixels.data()), static_cast<std::streamsize>(raster.pixels.size())))
    return ignored("its pixels are cut short");
  if (in.peek() != std::char_traits<char>::eof()) return ignored("longer than its pixels");
  if (PixelsHash(raster) != header.pixelsHash) return ignored("its pixels are corrupt");
  return raster;
}

void RasterDiskCache::Store(std::string_view source, int width, int height, Raster raster) {
  if (folder_.empty() || !SaneSize(width, height) || !SaneSize(raster.width, raster.height) ||
      raster.pixels.size() != static_cast<std::size_t>(raster.width) * raster.height * 4)
    return;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kFormatVersion;
  header.format = raster.format;
  header.sourceHash = Hash(source.data(), source.size());
  header.sourceLength = source.size();
  header.width = static_cast<std::uint32_t>(raster.width);
  header.height = static_cast<std::uint32_t>(raster.height);
  header.pixelsHash = PixelsHash(raster);
  header.keyWidth = static_cast<std::uint32_t>(width);
  header.keyHeight = static_cast<std::uint32_t>(height);
  Job job{EntryPath(source, width, height), {}};
  job.contents.reserve(sizeof header + raster.pixels.size());
  job.contents.append(reinterpret_cast<const char*>(&header), sizeof header);
  job.contents.append(reinterpret_cast<const char*>(raster.pixels.data()), raster.pixels.size());
#ifdef __EMSCRIPTEN__
  // The browser build has no threads (and gives the cache no folder).
  if (const std::error_code wrote = ReplaceFile(job.file, job.contents))
    Log("sprite cache: cannot write " + job.file.filename().string() + ": " + wrote.message());
#else
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    if (!writer_.joinable()) writer_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
#endif
}

void RasterDiskCache::WaitWritten() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

void RasterDiskCache::Run() {
  bool folderReported = false;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    writing_ = true;
    lock.unlock();
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
      // A read-only or full disk: the game runs the same, only slower to start.
      if (!folderReported) Log("sprite cache: cannot make " + folder_.string() + ": " + ec.message());
      folderReported = true;
    } else if (const std::error_code wrote = ReplaceFile(job.file, job.contents)) {
      Log("sprite cache: cannot write " + job.file.filename().string() + ": " + wrote.message());
    }
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace fw
