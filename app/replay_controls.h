// The controls of a replay being watched, the same in the window and the
// page: Space or P pauses and resumes, 1, 2 and 4 set the speed, Escape
// leaves; a bar along the bottom shows how far it is.
#pragma once

#include "framework/graphics/draw_list.h"
#include "framework/input/input_state.h"

namespace app {

struct ReplayControls {
  bool paused = false;
  int speed = 1;
  bool leave = false;

  /// Reads this frame's key presses.
  void Read(const fw::InputState& keys);
};

/// The progress bar and the pause or speed label, over the scene.
void DrawReplayProgress(fw::DrawList& list, double fraction, const ReplayControls& controls);

class ReplayPlayback;

/// Plays the recorded frames due after `realSeconds` more of real time at the
/// chosen speed (`owed` carries the remainder, `played` sums the recorded
/// seconds played); true when any frame was played.
bool PlayDueFrames(ReplayPlayback& playback, const ReplayControls& controls, double realSeconds, double& owed,
                   double& played);

}  // namespace app
