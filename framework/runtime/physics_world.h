// What the frame loop needs of the physics layer; the Box2D world implements it.
#pragma once

#include <functional>

namespace fw {

class GameObject;
struct Contact;

class PhysicsWorld {
 public:
  using ContactSink = std::function<void(GameObject& self, const Contact& contact)>;
  virtual ~PhysicsWorld() = default;
  /// Advances the world by one fixed step, then reports the contacts that
  /// began in it, each to both sides, through `sink`.
  virtual void Step(float seconds, const ContactSink& sink) = 0;
};

}  // namespace fw
