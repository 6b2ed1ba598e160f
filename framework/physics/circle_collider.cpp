/*
 * A circle hit-tests in world units and hands Collider its radius to build the fixture from.
 */
#include "framework/physics/circle_collider.h"

namespace fw {

void CircleCollider::Describe(FieldVisitor& f) {
  f.Field("radius", radius_);
  Collider::Describe(f);
}

bool CircleCollider::ContainsPoint(Vec3 world) const {
  const Vec3 c = center();
  const float dx = world.x - c.x;
  const float dy = world.y - c.y;
  // Comparing squares gives the distance test without a square root.
  return dx * dx + dy * dy <= radius_ * radius_;
}

Collider::Shape CircleCollider::shape() const {
  Shape s;
  s.circle = true;
  s.radius = radius_;
  return s;
}

bool CircleCollider::Valid(std::string_view& why) const {
  // NaN fails this too.
  if (radius_ > 0.0f) return true;
  why = "radius must be above 0";
  return false;
}

}  // namespace fw
