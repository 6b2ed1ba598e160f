// Runs a program with its standard output on a pipe, for the tests that kill it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace storage_test {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& args);
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  /// Reads output until a line starting with prefix arrives or timeout passes.
  bool WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
  /// Sends a signal (SIGTERM for a graceful stop) and returns at once.
  void Signal(int sig);
  /// SIGKILL, then reaps it and reads whatever output remains.
  void Kill();
  /// Waits (bounded) for a normal exit; kills it when the time is up. Returns the exit code or -1.
  int Wait(std::chrono::milliseconds timeout);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void ReadAvailable(int timeoutMs);
  void Reap();

  pid_t pid_ = -1;
  int out_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

}  // namespace storage_test
