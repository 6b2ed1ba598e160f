/*
 * Keeps one Box2D fixture in step with a scene object. Activation runs Attach, which finds the
 * nearest Body above or makes a static body, then creates the fixture; deactivation and detaching
 * run Detach. A non-null fixture_ marks the attached state, so repeated calls do nothing. A move
 * shifts the static body or, when the shape moved against its Body, attaches again. The weak
 * world_ is checked before stored Box2D pointers are used, since a world that goes takes them
 * along.
 */
#include "framework/physics/collider.h"

#include <string>

#include "framework/physics/body.h"
#include "framework/physics/box2d_internal.h"
#include "framework/runtime/engine.h"

namespace fw {
namespace {
using physics_detail::ToMeters;

constexpr float kDensity = 1.0f;
constexpr float kFriction = 0.2f;
}  // namespace

void Collider::Describe(FieldVisitor& f) {
  f.Field("offset", offset_);
  f.Field("isSensor", isSensor_);
}

Vec3 Collider::center() const { return gameObject().position() + offset_; }

Body* Collider::FindBody() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (Body* b = o->GetComponent<Body>()) return b;
  return nullptr;
}

Vec3 Collider::RelativeToBody() const {
  if (!body_) return offset_;
  return gameObject().position() + offset_ - body_->gameObject().position();
}

void Collider::OnActivated() { Attach(); }
void Collider::OnDeactivated() { Detach(); }
void Collider::OnDetaching() { Detach(); }

void Collider::OnMoved() {
  if (!fixture_ || world_.expired()) return;
  if (ownBody_) {
    ownBody_->SetTransform(ToMeters(gameObject().position()), 0.0f);
    return;
  }
  // Moved together with its body: nothing to do. Moved against it: reshape.
  const Vec3 rel = RelativeToBody();
  // With no offset, a body at x 0.5 and a collider at 0.75 give 0.25; if only the collider moves
  // to 1.0, this becomes 0.5 and the fixture is rebuilt.
  if (rel.x == attachedAt_.x && rel.y == attachedAt_.y) return;
  Detach();
  Attach();
}

void Collider::Attach() {
  if (fixture_) return;
  Box2DWorld* world = Box2DWorld::Of(engine());
  if (!world) return;
  std::string_view why;
  if (!Valid(why)) {
    if (!warned_) engine().log().Write(std::string(typeName()) + " on '" + gameObject().path() + "': " + std::string(why));
    warned_ = true;
    return;
  }
  b2Body* host = nullptr;
  body_ = FindBody();
  if (body_) {
    host = body_->EnsureNative();
    if (!host) {
      body_ = nullptr;
      return;
    }
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToMeters(gameObject().position());
    ownBody_ = world->native().CreateBody(&def);
    host = ownBody_;
  }
  world_ = world->aliveToken();
  // Must follow the choice of body_: without one it is just the offset, since the static body sits
  // at the object's position.
  attachedAt_ = RelativeToBody();

  const Shape s = shape();
  const b2Vec2 centre = ToMeters(attachedAt_);
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef def;
  if (s.circle) {
    circle.m_p = centre;
    circle.m_radius = ToMeters(s.radius);
    def.shape = &circle;
  } else {
    box.SetAsBox(ToMeters(s.halfWidth), ToMeters(s.halfHeight), centre, 0.0f);
    def.shape = &box;
  }
  def.isSensor = isSensor_;
  def.density = kDensity;
  def.friction = kFriction;
  // The world's contact listener reads this back to turn a fixture into its collider.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = host->CreateFixture(&def);
  if (body_) body_->ColliderAttached(*this);
}

void Collider::Detach() {
  if (!fixture_) return;
  // Copied because body_ is cleared before the body is told; by then inWorld() is already false.
  Body* body = body_;
  if (!world_.expired()) {
    if (ownBody_) {
      ownBody_->GetWorld()->DestroyBody(ownBody_);  // takes the fixture along
    } else {
      fixture_->GetBody()->DestroyFixture(fixture_);
    }
  }
  fixture_ = nullptr;
  ownBody_ = nullptr;
  body_ = nullptr;
  if (body) body->ColliderDetached(*this);
}

void Collider::DropFixture() {
  // The body is about to free it with itself.
  if (fixture_ && !ownBody_ && !world_.expired()) fixture_->GetBody()->DestroyFixture(fixture_);
  fixture_ = nullptr;
  body_ = nullptr;
}

}  // namespace fw
