#include "framework/physics/body.h"

#include <algorithm>

#include "framework/physics/box2d_internal.h"
#include "framework/physics/collider.h"
#include "framework/runtime/engine.h"

namespace fw {
namespace {
using physics_detail::ToMeters;
using physics_detail::ToUnits;
}  // namespace

void Body::Describe(FieldVisitor& f) {
  f.Field("bodyType", type_);  // "type" names the class in scene data
  f.Field("gravityScale", gravityScale_);
  f.Field("mass", mass_);
  f.Field("linearDamping", linearDamping_);
  f.Field("fixedRotation", fixedRotation_);
}

Body::Kind Body::kind() const {
  if (type_ == "kinematic") return Kind::Kinematic;
  if (type_ == "static") return Kind::Static;
  return Kind::Dynamic;
}

b2Body* Body::EnsureNative() {
  if (body_ && !world_.expired()) return body_;
  body_ = nullptr;
  Box2DWorld* world = Box2DWorld::Of(engine());
  if (!world) return nullptr;
  if (type_ != "dynamic" && type_ != "kinematic" && type_ != "static") {
    // A scene typo must not silently make a wall fall; a static body moves nothing.
    engine().log().Write("Body on '" + gameObject().path() + "': unknown type '" + type_ +
                         "' (dynamic, kinematic or static); taken as static");
    type_ = "static";
  }
  b2BodyDef def;
  switch (kind()) {
    case Kind::Dynamic: def.type = b2_dynamicBody; break;
    case Kind::Kinematic: def.type = b2_kinematicBody; break;
    case Kind::Static: def.type = b2_staticBody; break;
  }
  const b2Vec2 at = ToMeters(gameObject().position());
  def.position = at;
  def.gravityScale = gravityScale_;
  def.linearDamping = linearDamping_;
  def.fixedRotation = fixedRotation_;
  // A slow dropping (gravity scale 0.01) would otherwise fall asleep in mid-air.
  def.allowSleep = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world->native().CreateBody(&def);
  world_ = world->aliveToken();
  host_ = world;
  if (kind() != Kind::Static) world->MovingBodyCreated(*this);
  // Box2D gives a body mass only through its fixtures; one without any (a
  // floating label) must still feel gravity, so it weighs 1 or the set mass.
  ApplyMass();
  lastX_ = at.x;
  lastY_ = at.y;
  return body_;
}

void Body::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (WorldAlive()) body_->SetGravityScale(scale);
}

void Body::AddImpulse(Vec3 impulse) {
  if (WorldAlive() && body_->IsEnabled()) body_->ApplyLinearImpulseToCenter(ToMeters(impulse), true);
}

Vec3 Body::velocity() const {
  if (!WorldAlive() || !body_->IsEnabled()) return {};
  return ToUnits(body_->GetLinearVelocity());
}

void Body::SetVelocity(Vec3 velocity) {
  if (WorldAlive() && body_->IsEnabled()) body_->SetLinearVelocity(ToMeters(velocity));
}

float Body::mass() const { return WorldAlive() ? body_->GetMass() : 0.0f; }

void Body::OnActivated() {
  if (!EnsureNative()) return;
  body_->SetEnabled(true);
  Teleport();
  // A pooled object never keeps the speed of its last use.
  body_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  body_->SetAngularVelocity(0.0f);
}

void Body::OnDeactivated() {
  if (WorldAlive()) body_->SetEnabled(false);
}

void Body::OnMoved() {
  if (WorldAlive()) Teleport();
}

void Body::Teleport() {
  const b2Vec2 at = ToMeters(gameObject().position());
  lastX_ = at.x;
  lastY_ = at.y;
  body_->SetTransform(at, 0.0f);
}

void Body::OnDetaching() {
  // Fixtures of descendants go first: they are Box2D's, freed with the body.
  auto attached = colliders_;
  for (Collider* c : attached) c->DropFixture();
  colliders_.clear();
  if (WorldAlive()) {
    // Asked whatever its kind: a type edited since it was made must not leave it listed.
    host_->MovingBodyDestroyed(*this);
    body_->GetWorld()->DestroyBody(body_);
  }
  body_ = nullptr;
  host_ = nullptr;
}

void Body::ColliderAttached(Collider& collider) {
  // A body's colliders come and go with their objects (the player's buckets
  // swap sides); room for a few from the first keeps that off the heap.
  constexpr std::size_t kColliderRoom = 8;
  if (colliders_.capacity() < kColliderRoom) colliders_.reserve(kColliderRoom);
  colliders_.push_back(&collider);
  ApplyMass();
}

void Body::ColliderDetached(Collider& collider) {
  std::erase(colliders_, &collider);
  ApplyMass();
}

void Body::ApplyMass() {
  if (!WorldAlive() || body_->GetType() != b2_dynamicBody) return;
  float mass = mass_;
  if (mass <= 0.0f) {
    if (body_->GetMass() > 0.0f) return;  // from its fixtures
    mass = 1.0f;  // no fixtures: Box2D would leave it massless, and gravity would not move it
  }
  b2MassData data;
  data.mass = mass;
  data.center = b2Vec2(0.0f, 0.0f);
  data.I = 0.0f;
  body_->SetMassData(&data);
}

void Body::WriteBack() {
  const b2Vec2 p = body_->GetPosition();
  if (p.x == lastX_ && p.y == lastY_) return;  // untouched: leave the object's position exactly as set
  lastX_ = p.x;
  lastY_ = p.y;
  GameObject& object = gameObject();
  object.SetPositionFromPhysics(ToUnits(p, object.position().z));
}

}  // namespace fw
