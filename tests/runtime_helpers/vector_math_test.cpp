#include "framework/runtime/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fw::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MoveTowards, StepsByAtMostTheDeltaAndLandsExactly) {
  const Vec3 target{0.3f, -0.1f, 0.0f};
  Vec3 p{-0.94f, 0.25f, 0.0f};
  int steps = 0;
  while (!(p == target) && steps < 1000) {
    const Vec3 next = fw::MoveTowards(p, target, 0.01f);
    EXPECT_LE(fw::Magnitude(next - p), 0.01f + 1e-6f);
    p = next;
    ++steps;
  }
  EXPECT_EQ(p, target);  // bit for bit, not merely close
  EXPECT_LT(steps, 1000);
}

TEST(MoveTowards, EdgeDeltas) {
  const Vec3 a{1, 2, 3}, b{4, 6, 3};  // 5 units apart
  EXPECT_EQ(fw::MoveTowards(a, b, 5.0f), b);
  EXPECT_EQ(fw::MoveTowards(a, b, 100.0f), b);
  EXPECT_EQ(fw::MoveTowards(a, b, 0.0f), a);
  EXPECT_EQ(fw::MoveTowards(a, a, 1.0f), a);
  ExpectNear(fw::MoveTowards(a, b, 1.0f), Vec3{1.6f, 2.8f, 3.0f});
  ExpectNear(fw::MoveTowards(a, b, -1.0f), Vec3{0.4f, 1.2f, 3.0f});  // negative moves away
}

TEST(PositionsEqual, ThresholdOnSquaredDistance) {
  const Vec3 origin{};
  EXPECT_TRUE(fw::PositionsEqual(origin, origin));
  EXPECT_TRUE(fw::PositionsEqual(origin, Vec3{0.000009f, 0, 0}));
  EXPECT_FALSE(fw::PositionsEqual(origin, Vec3{0.000011f, 0, 0}));
  // Squared distance exactly at the threshold is not equal; just below is.
  const float at = std::sqrt(fw::kPositionEqualSqrDistance);
  const Vec3 onThreshold{at, 0, 0};
  if (fw::SqrMagnitude(onThreshold) >= fw::kPositionEqualSqrDistance) {
    EXPECT_FALSE(fw::PositionsEqual(origin, onThreshold));
  }
  EXPECT_TRUE(fw::PositionsEqual(origin, Vec3{std::nextafter(at, 0.0f) * 0.999f, 0, 0}));
  EXPECT_FALSE(fw::PositionsEqual(Vec3{1, 1, 1}, Vec3{1, 1, 1.0001f}));
}

TEST(Slerp, EndsAndClamping) {
  const Vec3 a{0.5f, 0.2f, 0}, b{-0.3f, 0.4f, 0};
  EXPECT_EQ(fw::Slerp(a, b, 0.0f), a);
  EXPECT_EQ(fw::Slerp(a, b, 1.0f), b);
  EXPECT_EQ(fw::Slerp(a, b, -3.0f), a);
  EXPECT_EQ(fw::Slerp(a, b, 7.5f), b);
}

TEST(Slerp, TurnsByTheFractionOfTheAngleAndMovesLengthLinearly) {
  // a quarter turn from length 1 to length 3: halfway is 45 degrees at length 2.
  const Vec3 half = fw::Slerp(Vec3{1, 0, 0}, Vec3{0, 3, 0}, 0.5f);
  ExpectNear(half, Vec3{std::sqrt(2.0f), std::sqrt(2.0f), 0});
  const Vec3 quarter = fw::Slerp(Vec3{1, 0, 0}, Vec3{0, 3, 0}, 0.25f);
  EXPECT_NEAR(fw::Magnitude(quarter), 1.5f, 1e-5f);
  EXPECT_NEAR(std::atan2(quarter.y, quarter.x), 3.14159265f / 8, 1e-5f);
}

TEST(Slerp, SameDirectionOnlyChangesLength) {
  ExpectNear(fw::Slerp(Vec3{0.1f, 0.1f, 0}, Vec3{0.3f, 0.3f, 0}, 0.5f), Vec3{0.2f, 0.2f, 0});
}

TEST(Slerp, OriginFallsBackToStraightLine) {
  ExpectNear(fw::Slerp(Vec3{}, Vec3{0.4f, -0.2f, 0}, 0.25f), Vec3{0.1f, -0.05f, 0});
  ExpectNear(fw::Slerp(Vec3{0.4f, -0.2f, 0}, Vec3{}, 0.25f), Vec3{0.3f, -0.15f, 0});
  EXPECT_EQ(fw::Slerp(Vec3{}, Vec3{}, 0.5f), Vec3{});
}

TEST(Slerp, OppositeDirectionsTurnInThePlayFieldPlaneDeterministically) {
  const Vec3 a{1, 0, 0}, b{-2, 0, 0};
  const Vec3 mid = fw::Slerp(a, b, 0.5f);
  EXPECT_NEAR(fw::Magnitude(mid), 1.5f, 1e-5f);
  EXPECT_NEAR(mid.z, 0.0f, 1e-6f);               // stays in the xy plane
  EXPECT_NEAR(std::fabs(mid.y), 1.5f, 1e-5f);    // a quarter of the way round
  EXPECT_EQ(fw::Slerp(a, b, 0.5f), mid);         // same answer every time
  for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) {
    const Vec3 p = fw::Slerp(a, b, t);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
  }
  // A direction along z still turns about a defined axis.
  const Vec3 z = fw::Slerp(Vec3{0, 0, 1}, Vec3{0, 0, -1}, 0.5f);
  EXPECT_NEAR(fw::Magnitude(z), 1.0f, 1e-5f);
  EXPECT_NEAR(z.z, 0.0f, 1e-5f);
}

TEST(Slerp, RepeatedFractionConvergesWithinTolerance) {
  // The way a prop follows its path: a fraction of what remains, every tick.
  Vec3 p{0.8f, 0.1f, 0};
  const Vec3 target{-0.6f, 0.3f, 0};
  int ticks = 0;
  while (!fw::PositionsEqual(p, target) && ticks < 10000) {
    p = fw::Slerp(p, target, 0.05f);
    ++ticks;
  }
  EXPECT_TRUE(fw::PositionsEqual(p, target));
  EXPECT_GT(ticks, 10);
}

}  // namespace
