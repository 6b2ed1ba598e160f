// The headless program's way to a window: the window, its sound, the
// offscreen renderer and the network client live in the window program, so a
// headless match on the embedded board never loads SDL, fontconfig, OpenAL,
// the HTTP client or TLS. A run that needs them becomes that program in place
// (exec: the same process, arguments, environment and folder), so a player
// still starts the game with one command.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/assets_dir.h"
#include "app/runners.h"

namespace app {
namespace {

constexpr const char* kWindowProgram = "kestrumble-window";

bool IsProgram(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && access(file.c_str(), X_OK) == 0;
}

}  // namespace

int RunWithWindow(const Options& options, char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "kestrumble: cannot find where this program is, so not its window program either: %s\n",
                 ec.message().c_str());
    return 1;
  }
  // Beside this program in a build folder; the installed helper folder otherwise.
  const std::filesystem::path beside = self.parent_path() / kWindowProgram;
  const std::filesystem::path installed = (self.parent_path() / KESTRUMBLE_INSTALLED_WINDOW_PROGRAM).lexically_normal();
  std::filesystem::path program;
  if (IsProgram(beside)) program = beside;
  else if (IsProgram(installed)) program = installed;
  if (program.empty()) {
    std::fprintf(stderr,
                 "kestrumble: the window needs the game's window program, which is missing: no %s at %s or %s "
                 "(reinstall the game; --headless runs without it)\n",
                 kWindowProgram, beside.c_str(), installed.c_str());
    return 1;
  }
  std::vector<std::string> args{program.string()};
  for (char** a = argv + 1; *a; ++a) args.emplace_back(*a);
  // The data this program found from its own place: the window program sits
  // elsewhere when installed, and must draw the same game.
  if (!options.assetsDir) {
    args.emplace_back("--assets");
    args.push_back(FindAssetsDir(std::nullopt).string());
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  std::fflush(nullptr);
  execv(program.c_str(), pointers.data());
  std::fprintf(stderr, "kestrumble: cannot start the window program %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace app
