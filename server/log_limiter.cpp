/*
 * Decides under a mutex whether a kind's line may pass, then hands it to the sink.
 */
#include "server/log_limiter.h"

#include <iostream>

namespace server {

LogLimiter::LogLimiter(Sink sink, std::chrono::milliseconds interval) : sink_(std::move(sink)), interval_(interval) {
  if (!sink_) sink_ = [](const std::string& line) { std::cerr << line << "\n"; };
}

void LogLimiter::Log(const std::string& kind, const std::string& line, Clock::time_point now) {
  std::string out;
  {
    std::lock_guard lock(mutex_);
    Kind& k = kinds_[kind];
    if (k.written && now - k.last < interval_) {
      ++k.suppressed;
      return;
    }
    out = line;
    if (k.suppressed > 0) out += " (" + std::to_string(k.suppressed) + " similar lines suppressed)";
    k.written = true;
    k.last = now;
    k.suppressed = 0;
  }
  // Called after the lock is released, so a slow sink does not block other callers, but it must
  // bear concurrent calls.
  sink_(out);
}

}  // namespace server
