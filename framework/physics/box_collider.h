// An axis-aligned box collider: full width and height in world units, centred
// on the object's position plus offset.
#pragma once

#include "framework/physics/collider.h"

namespace fw {

class BoxCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override;

  bool ContainsPoint(Vec3 world) const override;
  const Vec3& size() const { return size_; }

 protected:
  Shape shape() const override;
  bool Valid(std::string_view& why) const override;

 private:
  Vec3 size_{0.1f, 0.1f, 0.0f};
};

}  // namespace fw
