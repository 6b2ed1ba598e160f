// A patrolling prop: loops through the points A, B, C, D, easing into each
// by a fraction of the remaining way per second, mirrored on the legs from
// A to C and plain from C back to A.
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/vec3.h"

class Translate : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Translate";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFirstTick() override;
  void OnFrameTick() override;

  // Fields in declared order.
  float velocidad = 0.0f;                 // fraction of the remaining way per second
  fw::Handle<fw::GameObject> A, B, C, D;  // read live
  fw::Handle<fw::GameObject> startPos;

  const fw::Vec3& target() const { return nextPos; }

 private:
  fw::Vec3 nextPos;  // a copy taken at the switch
};
