// Runs the game's executable headless with chosen arguments and gathers what
// it printed, for the tests that feed it bad data or bad folders.
#pragma once

#include <string>
#include <vector>

#include "tests/support/game_process.h"

namespace reliability_test {

using GameRun = test_support::GameProcess;
using test_support::ShellQuote;

inline GameRun RunGame(const std::vector<std::string>& args) { return test_support::RunGameProcess(args); }

inline int CountOccurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace reliability_test
