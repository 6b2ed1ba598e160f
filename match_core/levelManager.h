// Turns the enemy's speed into a level from 1 to 16 on every frame tick, by
// the 16 single-precision bands [lower, upper). A speed in no band (4.00, or
// none yet) leaves `_level` as it was.
#pragma once

#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class levelManager : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "levelManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFrameTick() override;

  static levelManager* Instance() { return _instance.get(); }
  /// The level whose band holds `velocidad`, or 0 when none does.
  static int NivelDe(float velocidad);

  static inline thread_local fw::Handle<levelManager> _instance;
  int _level = 0;  // 1..16 once a band was found; the scene value until then
};
