// The token bucket on its own clock: a full bucket lets exactly `burst`
// requests through, each token comes back exactly 1/rate seconds later, an
// idle bucket refills to the burst and no further, and keys never share.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/rate_limiter.h"

namespace server {
namespace {

using Clock = RateLimiter::Clock;
using std::chrono::duration_cast;

struct Bucket {
  const char* what;
  double rate;   // tokens per second
  int burst;
};

class RateLimiterTest : public ::testing::TestWithParam<Bucket> {
 protected:
  // n tokens' worth of time at this bucket's rate, plus or minus a millisecond.
  Clock::duration Tokens(double n, int plusMs = 0) const {
    return duration_cast<Clock::duration>(std::chrono::duration<double>(n / GetParam().rate)) +
           std::chrono::milliseconds(plusMs);
  }
  // How many requests at `when` go through before the first refusal (at most 1000).
  int AllowedAt(RateLimiter& limiter, const std::string& key, Clock::time_point when) {
    int n = 0;
    while (n < 1000 && limiter.Allow(key, when)) ++n;
    return n;
  }
  const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
};

TEST_P(RateLimiterTest, AFullBucketLetsExactlyTheBurstThrough) {
  RateLimiter limiter(GetParam().rate, GetParam().burst);
  EXPECT_EQ(AllowedAt(limiter, "a", t0), GetParam().burst);
  EXPECT_FALSE(limiter.Allow("a", t0)) << "a refusal takes nothing and gives nothing";
}

TEST_P(RateLimiterTest, EachTokenComesBackAfterOneOverTheRate) {
  RateLimiter limiter(GetParam().rate, GetParam().burst);
  ASSERT_EQ(AllowedAt(limiter, "a", t0), GetParam().burst);
  EXPECT_FALSE(limiter.Allow("a", t0 + Tokens(1, -1))) << "just short of one token";
  EXPECT_TRUE(limiter.Allow("a", t0 + Tokens(1, 1)));
  EXPECT_FALSE(limiter.Allow("a", t0 + Tokens(1, 1)));
  if (GetParam().burst >= 3) {
    // Two tokens' time after the last one taken: exactly two more.
    EXPECT_EQ(AllowedAt(limiter, "a", t0 + Tokens(3, 2)), 2);
  }
}

TEST_P(RateLimiterTest, AnIdleBucketRefillsToTheBurstAndNoFurther) {
  RateLimiter limiter(GetParam().rate, GetParam().burst);
  ASSERT_EQ(AllowedAt(limiter, "a", t0), GetParam().burst);
  EXPECT_EQ(AllowedAt(limiter, "a", t0 + Tokens(100.0 * GetParam().burst)), GetParam().burst);
}

TEST_P(RateLimiterTest, EveryKeyHasItsOwnBucket) {
  RateLimiter limiter(GetParam().rate, GetParam().burst);
  ASSERT_EQ(AllowedAt(limiter, "10.0.0.1", t0), GetParam().burst);
  EXPECT_EQ(AllowedAt(limiter, "10.0.0.2", t0), GetParam().burst);
}

INSTANTIATE_TEST_SUITE_P(Buckets, RateLimiterTest,
                         ::testing::Values(Bucket{"TwentyPerSecondBurstFive", 20, 5}, Bucket{"OnePerSecondBurstOne", 1, 1},
                                           Bucket{"OneEveryTwoSecondsBurstThree", 0.5, 3}),
                         [](const auto& info) { return std::string(info.param.what); });

// Many addresses, each seen once: the table must not keep them for good.
TEST_P(RateLimiterTest, BucketsIdlePastTheirRefillTimeAreForgotten) {
  RateLimiter limiter(GetParam().rate, GetParam().burst);
  for (int i = 0; i < 5000; ++i) limiter.Allow("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), t0);
  ASSERT_EQ(limiter.size(), 5000u);
  // Just short of the refill time every bucket is still refilling and kept.
  const Clock::time_point almost = t0 + Tokens(GetParam().burst, -1);
  for (int i = 0; i < 64; ++i) limiter.Allow("10.2.0." + std::to_string(i), almost);
  EXPECT_EQ(limiter.size(), 5064u);
  // One refill time later they are full again: each shard forgets them as it is next used.
  const Clock::time_point later = t0 + Tokens(GetParam().burst, 1);
  for (int i = 0; i < 64; ++i) limiter.Allow("10.3.0." + std::to_string(i), later);
  EXPECT_LE(limiter.size(), 64u + 64u);
}

TEST_P(RateLimiterTest, ABucketStillRefillingKeepsItsStateThroughASweep) {
  RateLimiter limiter(GetParam().rate, GetParam().burst);
  ASSERT_EQ(AllowedAt(limiter, "a", t0), GetParam().burst);
  // Other keys trigger sweeps while "a" is empty; forgetting it would hand it a fresh burst.
  const Clock::time_point soon = t0 + Tokens(0.5);
  for (int i = 0; i < 256; ++i) limiter.Allow("b" + std::to_string(i), soon);
  EXPECT_FALSE(limiter.Allow("a", soon));
}

TEST(RateLimiter, AFloodOfNewAddressesWithinOneRefillTimeStaysUnderTheCap) {
  constexpr std::size_t kCap = 1024;
  RateLimiter limiter(1, 60, kCap);  // a minute to refill: no bucket is idle long enough to sweep
  const Clock::time_point t = Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 20000; ++i) {
    limiter.Allow("addr" + std::to_string(i), t + std::chrono::milliseconds(i));
    ASSERT_LE(limiter.size(), kCap) << i;
  }
  // The stalest are the ones dropped: a recent client still has its bucket
  // (59 tokens left, not a fresh 60).
  int allowed = 0;
  while (allowed < 100 && limiter.Allow("addr19990", t + std::chrono::milliseconds(20000))) ++allowed;
  EXPECT_EQ(allowed, 59);
}

TEST(RateLimiter, RateZeroLimitsNothing) {
  RateLimiter limiter(0, 5);
  const Clock::time_point t = Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("a", t)) << i;
  EXPECT_FALSE(limiter.enabled());
}

}  // namespace
}  // namespace server
