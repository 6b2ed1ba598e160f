// A game stand-in for the storage tests, run as a child process.
//
//   prefs_writer_child count FILE   counts up from the stored "counter", setting
//                                    "counter" then "_credits" to each value, and
//                                    prints "start N", "set N", "durable N" lines;
//                                    runs until killed (or 20 s at most)
//   prefs_writer_child probe FILE   runs as an unprivileged user when started as
//                                    root, sets "_credits" twice and prints every
//                                    debug log line and the value it reads back
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>  // Required for: write, setuid, setgid, geteuid

#include "framework/runtime/debug_log.h"
#include "framework/storage/preference_store.h"

namespace {

// Unbuffered, one write per line, so a kill never leaves half a line in the pipe.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
}

int Count(const char* file) {
  fw::DebugLog log;
  log.SetEchoToStderr(false);
  log.AddObserver([](std::string_view line) { Say("log " + std::string(line)); });
  fw::PreferenceStore store(file, log);
  int value = store.GetInt("counter");
  Say("start " + std::to_string(value));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && value < 2000000000) {
    ++value;
    store.SetInt("counter", value);
    store.SetInt("_credits", value);
    Say("set " + std::to_string(value));
    if (value % 8 == 0) {
      store.Flush();
      Say("durable " + std::to_string(value));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return 0;
}

int Probe(const char* file) {
  if (::geteuid() == 0) {
    // Root writes through any permission bits; the nobody user does not.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
      Say("skip cannot drop privileges: " + std::string(std::strerror(errno)));
      return 0;
    }
  }
  fw::DebugLog log;
  log.SetEchoToStderr(false);
  log.AddObserver([](std::string_view line) { Say("log " + std::string(line)); });
  fw::PreferenceStore store(file, log);
  Say("loaded " + std::to_string(store.GetInt("_credits")));
  for (int credits : {5, 6, 7}) {
    store.SetInt("_credits", credits);
    store.Flush();
  }
  Say("value " + std::to_string(store.GetInt("_credits")) + " saving " + (store.SavingWorks() ? "yes" : "no"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) return Count(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "probe") == 0) return Probe(argv[2]);
  std::fprintf(stderr, "usage: %s count|probe FILE\n", argv[0]);
  return 2;
}
