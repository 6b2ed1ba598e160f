// Conversions between world units and Box2D meters; private to framework/physics.
#pragma once

#include <box2d/box2d.h>

#include "framework/physics/box2d_world.h"

namespace fw::physics_detail {

inline b2Vec2 ToMeters(Vec3 v) { return {v.x * Box2DWorld::kMetersPerUnit, v.y * Box2DWorld::kMetersPerUnit}; }
inline float ToMeters(float units) { return units * Box2DWorld::kMetersPerUnit; }
inline Vec3 ToUnits(b2Vec2 v, float z = 0.0f) {
  return {v.x / Box2DWorld::kMetersPerUnit, v.y / Box2DWorld::kMetersPerUnit, z};
}

}  // namespace fw::physics_detail
