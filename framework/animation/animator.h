// An animation controller: boolean flags and triggers set by name. What each
// state shows (a sprite, a tint, a squash, a tween) comes from the
// controller's state table; the game only sets parameters.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class Animator : public Component {
 public:
  static constexpr std::string_view kTypeName = "Animator";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override;

  void SetBool(std::string_view name, bool value);
  /// False for a flag never set.
  bool GetBool(std::string_view name) const;
  /// A trigger stays set until the controller consumes it.
  void SetTrigger(std::string_view name);
  /// True once per SetTrigger: the controller (or a test) takes it.
  bool ConsumeTrigger(std::string_view name);
  /// How many times a trigger was fired since the object was made (tests, traces).
  int triggerCount(std::string_view name) const;
  const std::string& controller() const { return controller_; }

 private:
  std::string controller_;  // the state table's name under assets/animation/
  std::map<std::string, bool, std::less<>> flags_;
  std::map<std::string, int, std::less<>> pendingTriggers_;
  std::map<std::string, int, std::less<>> firedTriggers_;
};

}  // namespace fw
