/*
 * Checks fw::Random with fixed seeds, so a failure shows up again on the next run. Whole sequences
 * are compared between generators, integer draws are checked for bounds and evenness, and float
 * draws for their interval and their mean.
 */
#include "framework/runtime/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

TEST(Random, SameSeedSameSequenceAndSeedsDiffer) {
  fw::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.NextU64();
    EXPECT_EQ(x, b.NextU64());
    differs |= x != c.NextU64();
  }
  EXPECT_TRUE(differs);
}

TEST(Random, SeedZeroIsUsable) {
  fw::Random r(0);
  std::uint64_t ored = 0;
  for (int i = 0; i < 8; ++i) ored |= r.NextU64();
  EXPECT_NE(ored, 0u);
}

TEST(Random, RangeStaysInBoundsAndCoversEveryValue) {
  fw::Random r(7);
  std::array<int, 9> counts{};
  const int draws = 90000;
  for (int i = 0; i < draws; ++i) {
    const int v = r.Range(0, 9);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 9);
    ++counts[static_cast<std::size_t>(v)];
  }
  // Each of the nine spots should get about 10000; 5 sigma is about 470.
  for (int count : counts) EXPECT_NEAR(count, draws / 9, 500);
}

TEST(Random, RangeEdges) {
  fw::Random r(1);
  // A range with nothing in it returns its lower bound, whether the bounds are equal or reversed.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(-3, -2), -3);
  for (int i = 0; i < 1000; ++i) {
    // The width here is 4294967295, more than an int can hold, so a width computed in int would
    // overflow.
    const int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    const int w = r.Range(-2, 2);
    EXPECT_GE(w, -2);
    EXPECT_LT(w, 2);
  }
}

TEST(Random, ValueInUnitInterval) {
  fw::Random r(99);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    sum += v;
  }
  // The standard error of this mean is about 0.003, so 0.02 leaves nearly seven of them.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
