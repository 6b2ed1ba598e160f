// The autopilot behind --bot: it plays the character through the joystick
// axes it injects into InputState, as a gamepad would, and never moves the
// character itself. It keeps a bucket under the dropping that will land
// first, takes pick-ups when there is time to spare, steers the body away
// from droppings it cannot catch, and waits under the enemy when nothing
// falls. `skill` (0..1) sets how late it reacts to a new falling object and
// how far off its aim is; the aim errors come from its own fw::Random, so
// a run is the same for the same seed.
//
// The app calls Update once per frame, before engine.Frame(), so the axes
// reach the joystick in that frame's platform-event step. With a finger it
// plays as a phone's player does instead: it holds the on-screen joystick and
// drags it to the same axes, at whole window pixels, through the pointer
// input a finger gives (the dead zone and the pixel grid then shape its steering).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/runtime/handle.h"
#include "framework/runtime/random.h"
#include "framework/runtime/vec3.h"

namespace fw {
class Engine;
class GameObject;
class InputState;
}  // namespace fw

class movimientoPlayer;
class objetoCayendo;

class Autopilot {
 public:
  enum class Hand { Stick, Finger };
  /// `skill` is clamped to [0, 1]; `seed` fixes the aim errors.
  Autopilot(float skill, std::uint64_t seed, Hand hand = Hand::Stick);

  void Update(fw::Engine& engine, fw::InputState& input);

  float skill() const { return skill_; }
  /// Seconds a new falling object goes unnoticed.
  float reactionDelay() const;
  /// Largest aim error in world units, drawn once per target.
  float aimError() const;
  /// Where the character is being steered (world x), for tests and traces.
  float targetX() const { return targetX_; }

 private:
  struct Seen {
    fw::Handle<fw::GameObject> object;
    double firstSeen = 0.0;  // game time it was first noticed
    float aim = 0.0f;        // this object's aim error, world units
  };
  struct Faller {
    fw::GameObject* object;
    bool dropping;  // a dropping (catch it in a bucket, keep it off the body)
    float x;        // it falls straight down
    float landsIn;  // seconds until it reaches the bucket line
    float aim;
  };

  /// The falling objects worth a look, soonest first; the reference is to a
  /// member buffer, valid until the next call.
  const std::vector<Faller>& Look(fw::Engine& engine, float lineY);
  /// Gives `axes` to the game the way this autopilot's hand does.
  void Steer(fw::Engine& engine, fw::InputState& input, float x, float y);
  void DragTheJoystick(fw::Engine& engine, fw::InputState& input, float x, float y);
  float BucketTarget(const movimientoPlayer& player, float x, float current, const std::vector<Faller>& others,
                     float before) const;

  fw::Random random_;
  float skill_;
  Hand hand_;
  bool fingerDown_ = false;
  fw::Handle<movimientoPlayer> player_;
  std::vector<Seen> seen_;
  // Per-frame scratch, kept to reuse its capacity.
  std::vector<Faller> fallers_;
  float targetX_ = 0.0f;
  double lastTime_ = -1.0;
};
