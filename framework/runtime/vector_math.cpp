#include "framework/runtime/vector_math.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Slerp works in double so that small angles keep their precision.
struct D3 {
  double x, y, z;
};

D3 ToD(Vec3 v) { return {v.x, v.y, v.z}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(D3 a) { return std::sqrt(Dot(a, a)); }
D3 Scale(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
D3 Add(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 Sub(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Lengths below this are treated as the origin, where a direction is undefined.
constexpr double kTinyLength = 1e-12;
// Directions this close to opposite use the fixed turning axis.
constexpr double kOppositeDot = -1.0 + 1e-12;

// A unit vector perpendicular to the unit vector u: the part of world z not along u,
// or of world x when u lies on z.
D3 TurnAxis(D3 u) {
  D3 axis = Sub(D3{0, 0, 1}, Scale(u, u.z));
  if (Len(axis) < 1e-6) axis = Sub(D3{1, 0, 0}, Scale(u, u.x));
  return Scale(axis, 1.0 / Len(axis));
}

}  // namespace

float Magnitude(Vec3 v) { return std::sqrt(SqrMagnitude(v)); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 delta = target - current;
  const float sqrDistance = SqrMagnitude(delta);
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  const float distance = std::sqrt(sqrDistance);
  return current + delta * (maxDistanceDelta / distance);
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  const D3 da = ToD(a);
  const D3 db = ToD(b);
  const double la = Len(da);
  const double lb = Len(db);
  if (la < kTinyLength || lb < kTinyLength) return a + (b - a) * t;

  const D3 ua = Scale(da, 1.0 / la);
  const D3 ub = Scale(db, 1.0 / lb);
  const double cosAngle = std::clamp(Dot(ua, ub), -1.0, 1.0);
  const double angle = std::acos(cosAngle);
  // Unit vector in the turning plane, a quarter turn from ua towards ub.
  D3 side;
  if (cosAngle <= kOppositeDot) {
    side = Cross(TurnAxis(ua), ua);
  } else {
    side = Sub(ub, Scale(ua, cosAngle));
    const double sideLength = Len(side);
    if (sideLength < kTinyLength) {
      // Same direction: only the length changes.
      const double length = la + (lb - la) * t;
      const D3 r = Scale(ua, length);
      return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
    }
    side = Scale(side, 1.0 / sideLength);
  }
  const double turned = angle * t;
  const D3 direction = Add(Scale(ua, std::cos(turned)), Scale(side, std::sin(turned)));
  const D3 r = Scale(direction, la + (lb - la) * t);
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
}

}  // namespace fw
