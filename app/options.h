// The command line of the game. Bad arguments give one clear message and exit code 2.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::string scene = "Menu";
  std::optional<double> seconds;        // headless run length in game seconds
  std::optional<std::uint64_t> frames;  // or in frames
  std::optional<double> playAhead;      // window: game seconds played undrawn before the first drawn frame
  double dt = 1.0 / 60.0;               // headless frame time (real seconds)
  std::uint64_t seed = 0;
  bool seedGiven = false;
  bool bot = false;
  float botSkill = 1.0f;
  bool botFinger = false;  // the autopilot drags the on-screen joystick as a finger does
  std::optional<std::string> language;  // a language name or a locale code
  std::optional<std::filesystem::path> dataDir;
  bool offline = false;
  std::string leaderboard = "embedded";  // or http(s)://host:port
  std::optional<std::filesystem::path> inputScript;
  std::optional<std::filesystem::path> trace;
  std::optional<double> snapshotEvery;
  std::optional<std::filesystem::path> screenshot;
  std::optional<double> screenshotAt;
  std::optional<std::filesystem::path> assetsDir;
  std::optional<std::filesystem::path> replay;      // play this replay back instead of live input
  std::optional<std::filesystem::path> recordFile;  // record the run here instead of the data folder
  std::optional<std::string> watch;                 // a board entry's replay id, watched once it is fetched
  bool help = false;
  bool version = false;
};

/// Parses argv; on failure returns nullopt and sets `error` to one line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

/// The text of --help: every option, one a line (the man page is made from it).
std::string Usage();
/// The text of --version: the program's name and version.
std::string VersionText();

}  // namespace app
