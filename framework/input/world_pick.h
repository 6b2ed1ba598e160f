// Which scene object a press on the world lands on (internal to input).
#pragma once

#include "framework/runtime/vec3.h"

namespace fw {

class Engine;
class GameObject;

/// The object that takes a press at a world point, or nullptr: the owner of
/// the topmost active collider containing the point.
GameObject* PickWorldObject(Engine& engine, Vec3 world);

}  // namespace fw
