/*
 * Makes the body and the two concrete collider shapes known to the registry; the abstract Collider
 * itself is not registered.
 */
#include "framework/physics/register_physics_components.h"

#include "framework/physics/body.h"
#include "framework/physics/box_collider.h"
#include "framework/physics/circle_collider.h"

namespace fw {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Body>();
  registry.Register<CircleCollider>();
  registry.Register<BoxCollider>();
}

}  // namespace fw
