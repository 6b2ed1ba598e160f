// Runs one command and reports what it cost, for bench/run.sh:
//
//   bench_child_stats [--timeout S] -- command args...
//
// Prints key=value lines on stderr after the child ends: wall_seconds,
// cpu_seconds (user + system of the child and its own children),
// max_rss_kb, exit (the exit code, or 128 + signal), launch_ns (the
// CLOCK_MONOTONIC time just before the child started, for programs that
// report when they drew their first frame). The child's own output passes
// through. A child still running after the timeout (default 600 s) is killed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double Seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6; }

}  // namespace

int main(int argc, char** argv) {
  double timeout = 600.0;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeout = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_child_stats [--timeout S] -- command args...\n");
      return 2;
    }
  }
  if (i + 1 >= argc || !(timeout > 0.0)) {
    std::fprintf(stderr, "usage: bench_child_stats [--timeout S] -- command args...\n");
    return 2;
  }
  char** command = argv + i + 1;

  const long long launch = MonotonicNs();
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "bench_child_stats: fork: %s\n", std::strerror(errno));
    return 2;
  }
  if (pid == 0) {
    execvp(command[0], command);
    std::fprintf(stderr, "bench_child_stats: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Poll so the timeout holds without signals; 5 ms steps cost nothing measurable.
  const long long deadline = launch + static_cast<long long>(timeout * 1e9);
  bool killed = false;
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      std::fprintf(stderr, "bench_child_stats: wait: %s\n", std::strerror(errno));
      return 2;
    }
    if (!killed && MonotonicNs() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
      std::fprintf(stderr, "bench_child_stats: %s ran past %.0f s and was killed\n", command[0], timeout);
    }
    timespec nap{0, 5000000};
    nanosleep(&nap, nullptr);
  }
  const double wall = static_cast<double>(MonotonicNs() - launch) * 1e-9;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(stderr, "wall_seconds=%.6f\ncpu_seconds=%.6f\nmax_rss_kb=%ld\nexit=%d\nlaunch_ns=%lld\n", wall,
               Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss, code, launch);
  return code;
}
