// Holds a scene's looping sounds silent while its time stands still: a time
// scale of 0 (pause) or a suspended scene (a video over it, the window sent
// to the background). A frozen owl must not hum on, nor the game-over tune
// play under the video's own. One-shots such as button clicks still sound,
// and what the game itself stops and restarts (the match music) is its own
// business. Acts only when the state changes, so a running game pays one
// comparison a frame.
#pragma once

#include <vector>

#include "framework/runtime/engine_system.h"

namespace fw {

class AudioSource;

class StoppedTimeSilencer final : public EngineSystem {
 public:
  void Present(Engine& engine) override;
  void OnSceneLoaded(Engine&) override { held_ = false; }

 private:
  bool held_ = false;
  std::vector<AudioSource*> sources_;  // scratch, kept for its capacity
};

}  // namespace fw
