// Gives every sound source of a freshly loaded scene its voice and clip at
// once, pooled objects that have not played yet included, so the first catch
// or drop of a match finds its voice ready: no clip is prepared (synthesised,
// measured) and no voice is allocated on a frame in play.
#pragma once

#include "framework/runtime/engine_system.h"

namespace fw {

class VoicePreloader final : public EngineSystem {
 public:
  void OnSceneLoaded(Engine& engine) override;
};

}  // namespace fw
