#include "app/sim_digest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "framework/runtime/read_file.h"
#include "sim_code_digest.h"

namespace app {
namespace {

// FNV-1a: an identity of the data, not a defence (the server re-plays every run anyway).
void Fnv(std::uint64_t& h, const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 0x100000001b3ull;
  }
}

}  // namespace

std::string SimulationDigest(const std::filesystem::path& assetsDir) {
  // What the simulation loads: scenes, templates, animation tables and the ad
  // placements (an ad's length decides how long the scene stands still).
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const char* sub : {"scenes", "templates", "animation", "ads"}) {
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir / sub, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    ec.clear();
  }
  std::sort(files.begin(), files.end());
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::string text;
  for (const auto& f : files) {
    // Lexically: every path came from walking the folder, and resolving each
    // part through the file system costs the page a call per part.
    const std::string rel = f.lexically_relative(assetsDir).generic_string();
    Fnv(h, rel.data(), rel.size() + 1);
    // An unreadable file counts as empty, as it did when it was read through a stream.
    fw::ReadWholeFile(f, text);
    Fnv(h, text.data(), text.size());
  }
  char data[17];
  std::snprintf(data, sizeof data, "%016llx", static_cast<unsigned long long>(h));
  return std::string(KESTRUMBLE_SIM_CODE_DIGEST) + "-" + data;
}

}  // namespace app
