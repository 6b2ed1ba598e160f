// The game's two programs: `kestrumble` plays headless with no window, sound
// or network library loaded, and hands every run that draws or talks to a
// server to the window program, found beside it (a build folder) or in its
// installed helper folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/window_layout.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::ShellQuote;

const fs::path kGame = KESTRUMBLE_BINARY_DIR "/app/kestrumble";
const fs::path kWindowProgram = KESTRUMBLE_BINARY_DIR "/app/kestrumble-window";

// What the dynamic loader would map for `program`, every dependency included.
std::string LoadedLibraries(const fs::path& program) {
  std::string out;
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 " + ShellQuote(program.string()) + " 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// A hard link where the file system allows one (the binaries are large), a copy otherwise.
void Place(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

TEST(WindowProgram, OnlyTheWindowProgramLoadsTheWindowSoundAndNetworkLibraries) {
  const std::string headless = LoadedLibraries(kGame);
  const std::string window = LoadedLibraries(kWindowProgram);
  ASSERT_NE(headless.find("libc.so"), std::string::npos) << headless;
  for (const char* library : {"libSDL2-2.0.so", "libSDL2_image", "libSDL2_ttf", "libfontconfig", "libopenal", "libcpp-httplib"}) {
    EXPECT_EQ(headless.find(library), std::string::npos) << library << " in the headless program:\n" << headless;
    EXPECT_NE(window.find(library), std::string::npos) << library << " not in the window program:\n" << window;
  }
}

struct Layout {
  const char* name;
  const char* windowProgram;  // where it goes, relative to the game's folder; null: nowhere
  int exitCode;
};

class WindowProgramLayout : public ::testing::TestWithParam<Layout> {};

// A screenshot needs the window program's offscreen renderer, so it goes
// through the same hand-over a window does, without needing a display.
TEST_P(WindowProgramLayout, TheGameFindsItsWindowProgramOrSaysItIsMissing) {
  const Layout& layout = GetParam();
  test_support::TempFolder folder;
  const fs::path game = folder / "games" / "kestrumble";
  Place(kGame, game);
  if (layout.windowProgram) Place(kWindowProgram, (game.parent_path() / layout.windowProgram).lexically_normal());
  const fs::path shot = folder / "menu.png";
  const auto run = test_support::RunProgram(game.string(), {"--headless", "--offline", "--scene", "Menu", "--assets", KESTRUMBLE_SOURCE_DIR "/assets",
                              "--data-dir", (folder / "data").string(), "--screenshot", shot.string(), "--at", "0.2"});
  ASSERT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, layout.exitCode) << run.output;
  EXPECT_EQ(fs::exists(shot), layout.exitCode == 0) << run.output;
  if (layout.exitCode != 0) {
    EXPECT_NE(run.output.find("window program, which is missing"), std::string::npos) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WindowProgramLayout,
                         ::testing::Values(Layout{"Beside", "kestrumble-window", 0},
                                           Layout{"Installed", KESTRUMBLE_TEST_INSTALLED_WINDOW_PROGRAM, 0},
                                           Layout{"Missing", nullptr, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window itself, without its program: the same clear refusal, before any window opens.
TEST(WindowProgram, AWindowWithoutItsProgramIsRefusedWithTheReason) {
  test_support::TempFolder folder;
  const fs::path game = folder / "kestrumble";
  Place(kGame, game);
  const auto run = test_support::RunProgram(game.string(), {"--offline", "--scene", "Menu", "--frames", "1", "--data-dir", (folder / "data").string()});
  ASSERT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("--headless runs without it"), std::string::npos) << run.output;
}

}  // namespace
