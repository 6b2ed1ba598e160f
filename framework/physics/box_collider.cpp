#include "framework/physics/box_collider.h"

#include <cmath>

namespace fw {
namespace {
// Box2D welds polygon corners closer than about half a millimetre (in its
// meters); keep boxes well clear of that.
constexpr float kMinSide = 0.001f;
}  // namespace

void BoxCollider::Describe(FieldVisitor& f) {
  f.Field("size", size_);
  Collider::Describe(f);
}

bool BoxCollider::ContainsPoint(Vec3 world) const {
  const Vec3 c = center();
  return std::fabs(world.x - c.x) <= size_.x * 0.5f && std::fabs(world.y - c.y) <= size_.y * 0.5f;
}

Collider::Shape BoxCollider::shape() const {
  Shape s;
  s.circle = false;
  s.halfWidth = size_.x * 0.5f;
  s.halfHeight = size_.y * 0.5f;
  return s;
}

bool BoxCollider::Valid(std::string_view& why) const {
  if (size_.x >= kMinSide && size_.y >= kMinSide) return true;
  why = "size must be at least 0.001 wide and high";
  return false;
}

}  // namespace fw
