// Scene data that reacts to an object being shown: the action list runs on the
// first frame tick after its object becomes active (again). Deferred to the
// tick so that whatever showed the object has finished arranging the screen,
// and the actions have the last word.
#pragma once

#include <string_view>

#include "framework/runtime/action.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class ShownActions : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "ShownActions";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override { f.Field("actions", actions_); }

  void OnActivated() override { pending_ = true; }
  void OnFrameTick() override;

 private:
  ActionList actions_;
  bool pending_ = false;
};

}  // namespace fw
