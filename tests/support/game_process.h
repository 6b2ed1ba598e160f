// Runs the game's executable headless as its own process, with chosen
// arguments, and gathers what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct GameProcess {
  int exitCode = -1;  // -1: it did not exit (killed by a signal: a crash)
  int signal = 0;
  std::string output;  // stdout and stderr
};

/// `s` as one word for the shell, whatever it holds.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// `program` with the arguments, exactly as given; returns when it has ended.
inline GameProcess RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string command = ShellQuote(program);
  for (const auto& a : args) command += " " + ShellQuote(a);
  // exec, so the status is the program's own and a crash shows as its signal
  command = "exec " + command + " 2>&1";
  GameProcess run;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  return run;
}

/// `kestrumble --headless` and the arguments; returns when it has ended.
inline GameProcess RunGameProcess(const std::vector<std::string>& args) {
  std::vector<std::string> all{"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(KESTRUMBLE_BINARY_DIR "/app/kestrumble", all);
}

}  // namespace test_support
