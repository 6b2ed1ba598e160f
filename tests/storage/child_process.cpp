/*
 * Starts a program with its standard output on a pipe and turns what it prints into whole lines.
 * The pipe is read only inside the waiting and reaping calls, by one thread, so lines() grows only
 * during those. A positive pid_ means a child still to be reaped, and out_ stays open until the
 * pipe ends.
 */
#include "child_process.h"

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace storage_test {

ChildProcess::ChildProcess(const std::vector<std::string>& args) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of the child; the copy dup2 makes on its standard output lacks
  // the flag and survives the exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  out_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Kill();
  if (out_ >= 0) ::close(out_);
}

void ChildProcess::ReadAvailable(int timeoutMs) {
  if (out_ < 0) return;
  pollfd p{out_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  const ssize_t n = ::read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    ::close(out_);
    out_ = -1;
    return;
  }
  // A read can end in mid-line: after "set 1\nse", "set 1" becomes a line and "se" waits here for
  // its rest.
  partial_.append(buffer, static_cast<std::size_t>(n));
  std::size_t nl;
  while ((nl = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, nl));
    partial_.erase(0, nl + 1);
  }
}

bool ChildProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t seen = 0;
  while (std::chrono::steady_clock::now() < deadline && out_ >= 0) {
    for (; seen < lines_.size(); ++seen) {
      if (lines_[seen].rfind(prefix, 0) == 0) return true;
    }
    ReadAvailable(10);
  }
  // The last read may have brought the line just as time ran out or the pipe closed.
  for (; seen < lines_.size(); ++seen) {
    if (lines_[seen].rfind(prefix, 0) == 0) return true;
  }
  return false;
}

void ChildProcess::Reap() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Once reaped, the number may go to another process, so Signal and Kill must no longer use it.
  pid_ = -1;
  // The child is gone, so the pipe ends after what it wrote.
  for (int i = 0; i < 10000 && out_ >= 0; ++i) ReadAvailable(100);
}

void ChildProcess::Signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  Reap();
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      for (int i = 0; i < 10000 && out_ >= 0; ++i) ReadAvailable(100);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reading between polls keeps a talkative child from blocking on a full pipe and never
    // exiting.
    ReadAvailable(10);
  }
  Kill();
  return -1;
}

}  // namespace storage_test
