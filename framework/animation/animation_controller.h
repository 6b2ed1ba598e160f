// An animation controller's state table, read from assets/animation/<name>.json.
// Each state says what it shows: an image, a tint, a squash (scale x/y), an
// offset, and tweens that move offset, scale or alpha over the state's time.
// Transitions: a flag rule holds its state while the flag is true (the first
// true rule in file order wins); a trigger rule plays its state for a duration
// and then hands back to the flags. With nothing else, the "initial" state.
//
//   {"initial": "idle",
//    "states": {"idle": {"image": "enemy.svg",
//                        "tween": {"property": "offset", "from": [0, 0], "to": [0, 0.01],
//                                  "duration": 0.6, "loop": "pingpong", "ease": "sine"}},
//               "drop": {"image": "enemy_drop.svg", "scale": [1.15, 0.85]}},
//    "flags": [{"flag": "echarCaca", "state": "drop"}],
//    "triggers": [{"trigger": "damage", "state": "hurt", "duration": 0.4}]}
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/animation/animation_effect.h"

namespace fw {

struct AnimationTween {
  enum class Property : std::uint8_t { Offset, Scale, Alpha };
  enum class Loop : std::uint8_t { Once, Repeat, PingPong };
  enum class Ease : std::uint8_t { Linear, Sine, In, Out };

  Property property = Property::Offset;
  Loop loop = Loop::Once;
  Ease ease = Ease::Linear;
  float from[2] = {0.0f, 0.0f};  ///< alpha uses [0] only
  float to[2] = {0.0f, 0.0f};
  float duration = 1.0f;  ///< seconds of one pass, > 0
  int count = 0;          ///< passes (pingpong: there-and-back cycles); 0 forever

  /// Eased progress 0..1 at `seconds` into the state; holds its end once the passes are over.
  float Progress(float seconds) const;
};

struct AnimationState {
  std::string name;
  std::string image;  ///< empty: the sprite's own image
  Color tint = Color::White();
  float scale[2] = {1.0f, 1.0f};
  float offset[2] = {0.0f, 0.0f};  ///< world units, y up
  std::vector<AnimationTween> tweens;
};

struct AnimationFlagRule {
  std::string flag;
  int state = 0;
};

struct AnimationTriggerRule {
  std::string trigger;
  int state = 0;
  float duration = 0.0f;  ///< seconds of scaled time, > 0
};

class AnimationController {
 public:
  /// Null with `error` set (naming the state or rule at fault) for a malformed table.
  static std::unique_ptr<AnimationController> Parse(const nlohmann::json& data, std::string& error);
  static std::unique_ptr<AnimationController> ParseText(std::string_view text, std::string& error);

  int initialState() const { return initial_; }
  const std::vector<AnimationState>& states() const { return states_; }
  const std::vector<AnimationFlagRule>& flagRules() const { return flags_; }
  const std::vector<AnimationTriggerRule>& triggerRules() const { return triggers_; }
  /// Index of a state by name, or -1.
  int FindState(std::string_view name) const;

  /// The look of `state` at `seconds` into it.
  void Evaluate(int state, float seconds, AnimationEffect& out) const;

 private:
  std::vector<AnimationState> states_;
  std::vector<AnimationFlagRule> flags_;
  std::vector<AnimationTriggerRule> triggers_;
  int initial_ = 0;
};

}  // namespace fw
