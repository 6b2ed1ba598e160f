// A circle collider: radius in world units around the object's position plus offset.
#pragma once

#include "framework/physics/collider.h"

namespace fw {

class CircleCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "CircleCollider";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override;

  bool ContainsPoint(Vec3 world) const override;
  float radius() const { return radius_; }

 protected:
  Shape shape() const override;
  bool Valid(std::string_view& why) const override;

 private:
  float radius_ = 0.05f;
};

}  // namespace fw
