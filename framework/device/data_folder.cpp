/*
 * Picks one folder from the override, the environment or the user database, then creates it and
 * returns its path. The one-argument form passes std::getenv to the other, which does the work;
 * HomeFolder is asked only when neither the override nor XDG_DATA_HOME gives a path.
 */
#include "framework/device/data_folder.h"

#include <cstdlib>
#include <stdexcept>

#include <pwd.h>     // Required for: getpwuid_r (home when HOME is unset)
#include <unistd.h>

namespace fw {

namespace {

std::filesystem::path HomeFolder(const std::function<const char*(const char*)>& getenv) {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  // A user with no entry still gives 0 but leaves found null, so both are tested. pw_dir may point
  // into buffer; the returned path holds its own copy.
  if (getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  throw std::runtime_error("cannot find the home folder: HOME is unset; use --data-dir");
}

}  // namespace

std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& overrideDir) {
  return DataFolder(overrideDir, [](const char* name) -> const char* { return std::getenv(name); });
}

std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& overrideDir,
                                 const std::function<const char*(const char*)>& getenv) {
  std::filesystem::path folder;
  if (overrideDir && !overrideDir->empty()) {
    folder = *overrideDir;
  } else {
    const char* xdg = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
      folder = std::filesystem::path(xdg) / "kestrumble";
    } else {
      folder = HomeFolder(getenv) / ".local" / "share" / "kestrumble";
    }
  }
  // With ec the call reports failure instead of throwing, so the message below can name the
  // folder.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    throw std::runtime_error("cannot create the data folder " + folder.string() + ": " +
                             (ec ? ec.message() : "not a folder"));
  }
  return folder;
}

}  // namespace fw
