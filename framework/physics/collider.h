// A collider: the shape a body touches with. A sensor reports contacts
// without bouncing; a solid one also collides. The shape belongs to the body
// on its own object or, failing that, on the nearest ancestor; a collider
// with no body above it gets a static body of its own that follows its object.
#pragma once

#include <memory>
#include <string_view>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/vec3.h"

class b2Body;
class b2Fixture;

namespace fw {

class Body;

class Collider : public Component {
 public:
  Collider() { ListenToMoves(); }
  void Describe(FieldVisitor& f) override;

  /// Whether a world point lies on the shape (edges included); the input layer hit-tests with it.
  virtual bool ContainsPoint(Vec3 world) const = 0;
  /// The shape's centre in world units: the object's position plus the offset.
  Vec3 center() const;
  const Vec3& offset() const { return offset_; }
  bool isSensor() const { return isSensor_; }
  /// True while the shape is in the physics world.
  bool inWorld() const { return fixture_ != nullptr; }
  /// The body the shape belongs to (nullptr for a collider with no body above it).
  Body* attachedBody() const { return body_; }

  void OnActivated() override;
  void OnDeactivated() override;
  void OnMoved() override;
  void OnDetaching() override;

  /// Called by a body that is going away.
  void DropFixture();

 protected:
  struct Shape {
    bool circle = true;
    float radius = 0.0f;      // circle, world units
    float halfWidth = 0.0f;   // box, world units
    float halfHeight = 0.0f;
  };
  virtual Shape shape() const = 0;
  /// False (with a logged reason) for a shape Box2D cannot take.
  virtual bool Valid(std::string_view& why) const = 0;

  Vec3 offset_;
  bool isSensor_ = false;

 private:
  void Attach();
  void Detach();
  Body* FindBody() const;
  Vec3 RelativeToBody() const;

  b2Fixture* fixture_ = nullptr;
  Body* body_ = nullptr;          // the Body component the fixture is on, if any
  b2Body* ownBody_ = nullptr;     // the static body of a collider with no body above it
  std::weak_ptr<void> world_;
  Vec3 attachedAt_;               // shape centre relative to its body when attached
  bool warned_ = false;
};

}  // namespace fw
