// Error lines at most once per kind per second: a database outage under load
// fails thousands of requests a second, and one line a second with a count
// of the ones held back says as much without flooding the log.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  using Sink = std::function<void(const std::string& line)>;

  /// `sink` null writes to stderr.
  explicit LogLimiter(Sink sink = nullptr, std::chrono::milliseconds interval = std::chrono::seconds(1));

  /// Writes `line` unless a line of this kind was written less than the
  /// interval ago; the next written line of the kind tells how many were held.
  void Log(const std::string& kind, const std::string& line, Clock::time_point now = Clock::now());

 private:
  struct Kind {
    Clock::time_point last{};
    bool written = false;
    long suppressed = 0;
  };
  Sink sink_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::unordered_map<std::string, Kind> kinds_;
};

}  // namespace server
