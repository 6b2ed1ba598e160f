#include "framework/input/world_pick.h"

#include <vector>

#include "framework/physics/body.h"
#include "framework/physics/collider.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"

namespace fw {

GameObject* PickWorldObject(Engine& engine, Vec3 world) {
  std::vector<Collider*> colliders;
  for (auto& root : engine.roots()) root->CollectComponentsInChildren<Collider>(colliders);
  // Later objects are drawn over earlier ones, so the last hit is the topmost.
  for (auto it = colliders.rbegin(); it != colliders.rend(); ++it) {
    Collider* c = *it;
    GameObject& o = c->gameObject();
    if (!o.activeInScene() || o.destroyRequested() || !c->ContainsPoint(world)) continue;
    // The press goes where the shape's body is, as contacts do: a bucket's
    // shape on a child of the character moves the character.
    for (GameObject* up = &o; up; up = up->parent())
      if (up->GetComponent<Body>()) return up;
    return &o;
  }
  return nullptr;
}

}  // namespace fw
