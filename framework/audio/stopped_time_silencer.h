// Holds a scene's looping sounds silent while its time scale is 0 (pause):
// a frozen owl must not hum on. One-shots such as button clicks still sound,
// and what the game itself stops and restarts (the match music) is its own
// business. Acts only when the time scale crosses 0, so a running game pays
// one comparison a frame.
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
