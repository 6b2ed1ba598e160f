// Where the game's data (scenes/, templates/, sprites/, ...) is found, so the
// same binary runs installed, from its build tree, or on a folder given.
#pragma once

#include <filesystem>
#include <optional>

namespace app {

/// The places to look, in order after an explicit --assets.
struct AssetsSearch {
  std::filesystem::path executable;        ///< the running program; empty when unknown
  std::filesystem::path installedRelative;  ///< from the program's folder to the installed data
  std::filesystem::path sourceAssets;       ///< the source tree's assets/ the program was built from
  std::filesystem::path helperRelative{};   ///< from the helper programs' folder (the window program's) to the same data
};

/// --assets when given; else the data installed beside the program (or beside
/// the game, for its window program in its own folder); else an
/// assets/ folder above the program (its build tree inside the source tree);
/// else the source tree it was built from. When none holds scenes/, the last
/// candidate, so the error that follows names a real place to look.
std::filesystem::path FindAssetsDir(const std::optional<std::filesystem::path>& given, const AssetsSearch& search);

/// The same for this program, as installed or built.
std::filesystem::path FindAssetsDir(const std::optional<std::filesystem::path>& given);

}  // namespace app
