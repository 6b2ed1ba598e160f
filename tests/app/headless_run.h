// Runs the game's executable headless and reads its trace: the contract that
// tests, benchmarks and tools rely on.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_process.h"
#include "tests/support/temp_folder.h"

namespace app::testing {

struct RunResult {
  int exitCode = -1;
  std::string output;                 // stdout and stderr
  std::vector<nlohmann::json> trace;  // one entry per line
  std::string traceText;              // the trace file's bytes
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& line : trace)
      if (line.value("ev", "") == ev) out.push_back(line);
    return out;
  }
};

using test_support::ShellQuote;

/// Runs `kestrumble --headless` with the arguments, a fresh data folder and a
/// trace; `name` only tells a reader of a failing command which run it was.
inline RunResult RunHeadless(const std::vector<std::string>& args, const std::string& name) {
  const test_support::TempFolder folder;
  const std::filesystem::path dir = folder / name;
  std::filesystem::create_directories(dir);
  const std::filesystem::path trace = dir / "trace.jsonl";
  std::vector<std::string> all = {"--data-dir", (dir / "data").string(), "--trace", trace.string()};
  all.insert(all.end(), args.begin(), args.end());
  const test_support::GameProcess run = test_support::RunGameProcess(all);
  RunResult result;
  result.exitCode = run.exitCode;
  result.output = run.output;
  std::ifstream in(trace, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    result.traceText += line + "\n";
    if (!line.empty()) result.trace.push_back(nlohmann::json::parse(line));
  }
  return result;
}

/// A game time as an input script's "t" takes it: seconds, two decimals.
inline std::string ScriptTime(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
  return buffer;
}

/// The one game over these arguments reach within `seconds` of play (the
/// same seed and frame time play the same match, so a script for the real run
/// can be timed from it); nothing, with a failure that shows the run's output,
/// when the run fails or does not end in exactly one game over.
inline std::optional<nlohmann::json> GameOverOf(std::vector<std::string> args, const std::string& seconds,
                                                const std::string& name) {
  args.insert(args.end(), {"--seconds", seconds});
  const RunResult probe = RunHeadless(args, name);
  const auto over = probe.Events("gameover");
  if (probe.exitCode != 0 || over.size() != 1) {
    ADD_FAILURE() << name << ": exit code " << probe.exitCode << ", " << over.size() << " game overs\n" << probe.output;
    return std::nullopt;
  }
  return over[0];
}

}  // namespace app::testing
