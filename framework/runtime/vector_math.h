// Vector helpers the behaviours move things with. Positions are world units.
#pragma once

#include "framework/runtime/vec3.h"

namespace fw {

/// Squared distance below which two positions count as equal: the float just under 1e-10.
inline constexpr float kPositionEqualSqrDistance = 9.9999994e-11f;

// Inline: the enemy and the prop compare positions many times a frame.
inline float SqrMagnitude(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float Magnitude(Vec3 v);

/// Steps from current towards target by at most maxDistanceDelta world units;
/// returns target itself (bit for bit) once it is within reach.
/// A negative delta moves away from the target.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

/// True when the squared distance between a and b is below kPositionEqualSqrDistance.
inline bool PositionsEqual(Vec3 a, Vec3 b) { return SqrMagnitude(a - b) < kPositionEqualSqrDistance; }

/// Spherical interpolation of a and b taken as vectors from the origin: the
/// direction turns by the fraction t of the angle between them and the length
/// moves linearly. t is clamped to [0, 1]; t = 0 gives a and t = 1 gives b exactly.
/// When either is at the origin the result is the straight-line interpolation.
/// Opposite directions turn about the world z axis, or about the x axis when
/// a lies on z, so a path in the play field's plane stays in that plane.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

}  // namespace fw
