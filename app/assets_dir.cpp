/*
 * Tests candidate folders for a scenes/ subfolder and returns the first that has one; an explicit
 * folder skips the test. The one-argument overload fills an AssetsSearch from the running process
 * and build-time macros, then passes it to the other.
 */
#include "app/assets_dir.h"

#include <system_error>

namespace app {
namespace {

bool HoldsScenes(const std::filesystem::path& dir) {
  // With an error_code, a path that cannot be examined counts as false instead of throwing.
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir / "scenes", ec);
}

}  // namespace

std::filesystem::path FindAssetsDir(const std::optional<std::filesystem::path>& given, const AssetsSearch& search) {
  // An explicit folder always wins: it is how a player or a test points an
  // installed game at other data.
  if (given) return *given;
  if (!search.executable.empty()) {
    const std::filesystem::path bin = search.executable.parent_path();
    for (const std::filesystem::path& relative : {search.installedRelative, search.helperRelative}) {
      if (relative.empty()) continue;
      // From /usr/bin, ../share/game becomes /usr/share/game; this is textual, so symlinks are not
      // followed.
      const std::filesystem::path installed = (bin / relative).lexically_normal();
      if (HoldsScenes(installed)) return installed;
    }
    // build/<preset>/app/kestrumble -> <source>/assets
    for (auto dir = bin; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      // From /a/b this tries /a/b/assets, then /a/assets, and stops before the root.
      if (HoldsScenes(dir / "assets")) return dir / "assets";
    }
  }
  if (HoldsScenes(search.sourceAssets)) return search.sourceAssets;
  return search.sourceAssets.empty() ? std::filesystem::path("assets") : search.sourceAssets;
}

std::filesystem::path FindAssetsDir(const std::optional<std::filesystem::path>& given) {
  AssetsSearch search;
  std::error_code ec;
  search.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty path makes the search skip every candidate derived from the program's location.
  if (ec) search.executable.clear();
  search.installedRelative = KESTRUMBLE_INSTALLED_ASSETS;
  search.helperRelative = KESTRUMBLE_INSTALLED_ASSETS_FROM_HELPERS;
  search.sourceAssets = KESTRUMBLE_ASSETS_DIR;
  return FindAssetsDir(given, search);
}

}  // namespace app
