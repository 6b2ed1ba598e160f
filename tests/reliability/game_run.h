// Runs the game's executable headless with chosen arguments and gathers what
// it printed, for the tests that feed it bad data or bad folders.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace reliability_test {

struct GameRun {
  int exitCode = -1;  // -1: killed by a signal (a crash)
  int signal = 0;
  std::string output;  // stdout and stderr
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline GameRun RunGame(const std::vector<std::string>& args) {
  std::string command = ShellQuote(KESTRUMBLE_BINARY_DIR "/app/kestrumble") + " --headless";
  for (const auto& a : args) command += " " + ShellQuote(a);
  // exec, so the status is the game's own and a crash shows as its signal
  command = "exec " + command + " 2>&1";
  GameRun run;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  return run;
}

inline int CountOccurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace reliability_test
