// The physics world: Box2D behind the engine's PhysicsWorld interface. Bodies
// and colliders are components (framework/physics/body.h, collider.h); they
// find this world through Box2DWorld::Of(engine()). No Box2D header leaves
// framework/physics: the types below are only declared.
//
// Units: positions in world units (the field is x -1..1), gravity in world
// units per second squared. Box2D is tuned for shapes of 0.1 to 10 m, so each
// world unit is kMetersPerUnit of its meters; a power of two keeps every
// conversion exact, so a position set by code comes back bit for bit.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/runtime/physics_world.h"
#include "framework/runtime/vec3.h"

class b2Body;
class b2World;

namespace fw {

class Body;
class Collider;
class Engine;

class Box2DWorld final : public PhysicsWorld {
 public:
  static constexpr float kMetersPerUnit = 8.0f;
  static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  Box2DWorld();
  ~Box2DWorld() override;
  Box2DWorld(const Box2DWorld&) = delete;
  Box2DWorld& operator=(const Box2DWorld&) = delete;

  /// The engine's world when it is a Box2DWorld; nullptr when the engine runs without physics.
  static Box2DWorld* Of(const Engine& engine);

  /// One fixed step; then dynamic bodies write their positions back to their
  /// objects, then the contacts that began are reported, each to both sides,
  /// skipping a pair whose side was switched off by an earlier report.
  void Step(float seconds, const ContactSink& sink) override;

  /// World units per second squared; (0, -9.81) unless changed.
  Vec3 gravity() const;
  void SetGravity(Vec3 gravity);
  /// Box2D bodies alive (enabled or not), for tests and benchmarks.
  std::size_t bodyCount() const;

  // --- For the physics components.
  b2World& native() { return *world_; }
  /// Components keep a weak copy so they never touch a world that is gone.
  const std::shared_ptr<void>& aliveToken() const { return alive_; }
  /// A body that steps can move was made or is going (static ones never write back).
  void MovingBodyCreated(Body& body);
  void MovingBodyDestroyed(Body& body);

 private:
  struct Pair {
    Collider* a;
    Collider* b;
  };
  class Listener;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Pair> begun_;  // filled during a step; capacity kept, so steady steps allocate nothing
  // The dynamic and kinematic bodies, newest first as Box2D lists its bodies,
  // so positions are written back in the order the world's own list gave.
  // The Box2D body is kept beside its owner: most are pooled and switched
  // off, and asking the Box2D body alone skips them without touching ours.
  struct Moving {
    Body* owner;
    b2Body* native;
  };
  std::vector<Moving> moving_;
  std::shared_ptr<void> alive_;
};

}  // namespace fw
