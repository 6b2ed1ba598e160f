// A program run with its standard output on a pipe, which a test can signal,
// kill and wait for; reaped (killed first if need be) when it goes out of scope.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace reliability_test {

class SpawnedProcess {
 public:
  explicit SpawnedProcess(const std::vector<std::string>& args);
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool started() const { return pid_ > 0; }
  /// Reads output until a line starting with prefix arrives or timeout passes.
  bool WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
  void Signal(int sig);
  /// SIGKILL, then reaps it.
  void Kill();
  /// Waits (bounded) for the exit; kills it when the time is up. The exit code, or -1.
  int Wait(std::chrono::milliseconds timeout);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void ReadAvailable(int timeoutMs);

  pid_t pid_ = -1;
  int out_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

}  // namespace reliability_test
