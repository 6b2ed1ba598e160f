// An animation controller: boolean flags and triggers set by name. What each
// state shows (a sprite, a tint, a squash, a tween) comes from the
// controller's state table; the game only sets parameters. The
// AnimationSystem steps every active animator once a frame with the scaled
// frame time, so a paused game holds every animation where it stands; the
// presenter draws the resulting effect. The animator never moves its object.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/animation/animation_effect.h"
#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class AnimationController;
class AnimationLibrary;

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
  /// Names another state table; it is looked up on the next step.
  void SetController(std::string name);

  /// Advances `dt` seconds of scaled time with the table named by controller(),
  /// looked up in `library` once. A missing table leaves the plain effect.
  void Step(float dt, AnimationLibrary& library);
  /// Reads the table named by controller() now (once), so its first Step
  /// parses nothing: for scene loads, so the frame that first shows the object does not.
  void Preload(AnimationLibrary& library);
  /// Advances with a given table (null: none). A step of 0 s (paused) changes
  /// nothing once the animator has started: triggers wait, flags wait.
  void Step(float dt, const AnimationController* table);

  /// What the current state does to the object's look; the plain effect without a table.
  /// Worked out when asked, not on every step: a headless run never asks.
  const AnimationEffect& effect() const;
  /// The current state's name; empty without a table.
  std::string_view currentState() const;
  /// Seconds of scaled time spent in the current state.
  float stateTime() const { return stateTime_; }

  /// A reactivated object (a pooled pop-up) starts its table afresh; its flags stay.
  void OnActivated() override;

 private:
  std::string controller_;  // the state table's name under assets/animation/
  std::map<std::string, bool, std::less<>> flags_;
  std::map<std::string, int, std::less<>> pendingTriggers_;
  std::map<std::string, int, std::less<>> firedTriggers_;

  // The flag and trigger entries the table's rules read, in rule order: the
  // map nodes never move, so a step reads them without a lookup by name.
  void BindRules(const AnimationController* table);
  const AnimationController* boundTable_ = nullptr;
  std::vector<const bool*> flagSlots_;
  std::vector<int*> triggerSlots_;

  const AnimationController* table_ = nullptr;
  bool resolved_ = false;  // table_ looked up for controller_
  bool looked_ = false;    // found_ read from the library for controller_
  const AnimationController* found_ = nullptr;
  bool started_ = false;   // state_ entered since the table was set or the object shown
  int state_ = -1;
  int oneShot_ = -1;  // state of the trigger rule playing, or -1
  float oneShotLeft_ = 0.0f;
  float stateTime_ = 0.0f;
  // The effect of (table_, state_, stateTime_), made by effect() when stale.
  mutable AnimationEffect effect_;
  mutable bool effectStale_ = false;
};

}  // namespace fw
