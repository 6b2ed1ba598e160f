/*
 * Drives the limiter with time points passed in by hand instead of a running clock, so which lines
 * get through and the count of suppressed ones come out exact.
 */
#include "server/log_limiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace server {
namespace {

TEST(LogLimiter, OneLinePerKindPerIntervalWithTheCountHeldBack) {
  std::vector<std::string> lines;
  LogLimiter log([&](const std::string& l) { lines.push_back(l); }, std::chrono::seconds(1));
  const auto t0 = LogLimiter::Clock::time_point{} + std::chrono::hours(1);
  // The 1000 calls span under a millisecond: the first is written, 999 are held back.
  for (int i = 0; i < 1000; ++i) log.Log("db", "database unavailable", t0 + std::chrono::microseconds(i));
  log.Log("other", "internal error", t0);
  ASSERT_EQ(lines.size(), 2u);
  log.Log("db", "database unavailable", t0 + std::chrono::milliseconds(1001));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "database unavailable");
  EXPECT_EQ(lines[1], "internal error");
  EXPECT_EQ(lines[2], "database unavailable (999 similar lines suppressed)");
}

}  // namespace
}  // namespace server
