// A physics body on a scene object ("bodyType" in scene data): "dynamic" (moved by gravity and impulses),
// "kinematic" (moved by its velocity only) or "static". Colliders on this
// object, and on descendants without a body of their own, belong to it.
// While the object is inactive the body takes no part in physics; activating
// it puts the body at rest at the object's position; a position set by code
// moves (teleports) the body. Velocities are in world units per second.
#pragma once

#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/vec3.h"

class b2Body;

namespace fw {

class Box2DWorld;
class Collider;

class Body : public Component {
 public:
  Body() { ListenToMoves(); }
  static constexpr std::string_view kTypeName = "Body";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override;

  enum class Kind { Dynamic, Kinematic, Static };
  Kind kind() const;

  void SetGravityScale(float scale);
  float gravityScale() const { return gravityScale_; }
  /// An impulse at the centre, in mass x world units per second.
  void AddImpulse(Vec3 impulse);
  /// World units per second; zero while the body is not in the world.
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  /// Box2D's mass (the "mass" field when set, else from the colliders at density 1).
  float mass() const;

  void OnActivated() override;
  void OnDeactivated() override;
  void OnMoved() override;
  void OnDetaching() override;

  // --- For colliders and the world.
  /// The Box2D body, created on first need; nullptr when the engine has no Box2D world.
  b2Body* EnsureNative();
  b2Body* native() const { return body_; }
  void ColliderAttached(Collider& collider);
  void ColliderDetached(Collider& collider);
  /// After a step: the object takes the body's position, if it moved.
  void WriteBack();

 private:
  void ApplyMass();
  void Teleport();
  bool WorldAlive() const { return body_ && !world_.expired(); }

  std::string type_ = "dynamic";
  float gravityScale_ = 1.0f;
  float mass_ = 0.0f;  // 0: from the colliders
  float linearDamping_ = 0.0f;
  bool fixedRotation_ = true;  // scene objects never rotate

  b2Body* body_ = nullptr;
  std::weak_ptr<void> world_;
  Box2DWorld* host_ = nullptr;  // the world body_ lives in; touched only while world_ is alive
  std::vector<Collider*> colliders_;  // fixtures on this body, to drop before the body goes
  float lastX_ = 0.0f, lastY_ = 0.0f;  // Box2D position last written either way
};

}  // namespace fw
