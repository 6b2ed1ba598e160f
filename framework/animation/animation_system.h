// Steps every active Animator in the world once a frame, with the scaled
// frame time, against the tables of one AnimationLibrary. Add it to the
// engine before the presenter (or give it to the presenter, which steps it
// first): either way it runs once a frame, and not while the engine is
// suspended.
#pragma once

#include <cstdint>
#include <limits>

#include "framework/runtime/engine_system.h"

namespace fw {

class AnimationLibrary;
class GameObject;

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(AnimationLibrary& library) : library_(library) {}

  void Present(Engine& engine) override { Step(engine); }
  /// Steps the world's animators unless this frame was stepped already.
  void Step(Engine& engine);
  AnimationLibrary& library() { return library_; }

 private:
  AnimationLibrary& library_;
  std::uint64_t lastFrame_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t seenGeneration_ = 0;  // of the engine's animator list, preloaded
};

}  // namespace fw
