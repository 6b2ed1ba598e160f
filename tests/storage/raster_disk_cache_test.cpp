// The disk cache of rasterised sprites: what one run stores the next finds;
// any change to the image, the size or the file makes a miss, and a damaged
// file is ignored with a log line and replaced, never read as pixels.
#include "framework/storage/raster_disk_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/runtime/debug_log.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::TempFolder;

struct Log {
  Log() {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    });
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }
  fw::DebugLog log;
  std::mutex mutex;
  std::vector<std::string> lines;
};

const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'/>";

fw::Raster Pixels(int w, int h, std::uint8_t seed) {
  fw::Raster r{0x16762004u, w, h, {}};
  for (int i = 0; i < w * h * 4; ++i) r.pixels.push_back(static_cast<std::uint8_t>(seed + i * 7));
  return r;
}

std::string ReadAll(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& f, const std::string& bytes) {
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(RasterDiskCache, WhatOneRunStoresTheNextFinds) {
  TempFolder folder;
  Log log;
  const fw::Raster stored = Pixels(4, 2, 3);
  {
    fw::RasterDiskCache cache(folder / "cache", &log.log);
    EXPECT_FALSE(cache.Find(kSvg, 4, 2));  // nothing yet, and no word about it
    cache.Store(kSvg, 4, 2, stored);
  }  // the destructor writes what was queued
  fw::RasterDiskCache again(folder / "cache", &log.log);
  const auto found = again.Find(kSvg, 4, 2);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->format, stored.format);
  EXPECT_EQ(found->width, 4);
  EXPECT_EQ(found->height, 2);
  EXPECT_EQ(found->pixels, stored.pixels);
  // A raster smaller than the size asked for (the image kept its shape) comes back at its own size.
  {
    fw::RasterDiskCache cache(folder / "cache", &log.log);
    cache.Store(kSvg, 40, 40, Pixels(4, 2, 5));
  }
  const auto smaller = again.Find(kSvg, 40, 40);
  ASSERT_TRUE(smaller);
  EXPECT_EQ(smaller->width, 4);
  EXPECT_EQ(smaller->pixels, Pixels(4, 2, 5).pixels);
  // Another image's bytes, another size: misses, not that entry's pixels.
  EXPECT_FALSE(again.Find(kSvg + " ", 4, 2));
  EXPECT_FALSE(again.Find(kSvg, 2, 4));
  EXPECT_FALSE(again.Find(kSvg, 4, 3));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(RasterDiskCache, ADamagedFileIsIgnoredWithALineAndReplaced) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"cut in its header", [](std::string& b) { b.resize(20); }},
      {"cut in its pixels", [](std::string& b) { b.pop_back(); }},
      {"longer than its pixels", [](std::string& b) { b += "x"; }},
      {"another kind of file", [](std::string& b) { b[0] = 'P'; }},
      {"another format version", [](std::string& b) { b[8] ^= 0x7f; }},
      {"a pixel flipped", [](std::string& b) { b[b.size() - 5] ^= 1; }},
      {"its pixel format flipped", [](std::string& b) { b[12] ^= 1; }},
      {"its raster size changed", [](std::string& b) { b[32] ^= 1; }},
      {"asked for at another size", [](std::string& b) { b[48] ^= 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    Log log;
    fw::RasterDiskCache cache(folder / "cache", &log.log);
    cache.Store(kSvg, 4, 2, Pixels(4, 2, 9));
    cache.WaitWritten();
    const auto file = cache.EntryPath(kSvg, 4, 2);
    std::string bytes = ReadAll(file);
    ASSERT_FALSE(bytes.empty());
    c.damage(bytes);
    WriteAll(file, bytes);
    EXPECT_FALSE(cache.Find(kSvg, 4, 2));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.filename().string()), std::string::npos) << lines[0];
    // The next rasterisation is stored over it and found again.
    cache.Store(kSvg, 4, 2, Pixels(4, 2, 9));
    cache.WaitWritten();
    const auto found = cache.Find(kSvg, 4, 2);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pixels, Pixels(4, 2, 9).pixels);
  }
}

TEST(RasterDiskCache, AFolderThatCannotBeMadeIsReportedOnceAndStoresNothing) {
  TempFolder folder;
  Log log;
  WriteAll(folder / "taken", "a file where the folder would go");
  fw::RasterDiskCache cache(folder / "taken" / "cache", &log.log);
  cache.Store(kSvg, 4, 2, Pixels(4, 2, 1));
  cache.Store(kSvg, 2, 2, Pixels(2, 2, 1));
  cache.WaitWritten();
  EXPECT_FALSE(cache.Find(kSvg, 4, 2));
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(RasterDiskCache, RastersOfImpossibleShapesAreNotStored) {
  TempFolder folder;
  fw::RasterDiskCache cache(folder / "cache", nullptr);
  fw::Raster shortOfPixels = Pixels(4, 2, 1);
  shortOfPixels.pixels.pop_back();
  cache.Store(kSvg, 4, 2, shortOfPixels);
  cache.Store(kSvg, 4, 2, fw::Raster{0, 0, 2, {}});
  cache.WaitWritten();
  EXPECT_FALSE(std::filesystem::exists(folder / "cache"));
}

}  // namespace
