// The game's clock. Frame time is real time times the time scale; game time is
// kept in double precision so an eight-minute match does not drift; during a
// physics tick the frame time reads as the physics step.
#pragma once

#include <cstdint>

namespace fw {

class Clock {
 public:
  /// The fixed physics step in seconds of scaled time.
  static constexpr float kPhysicsStep = 0.02f;
  /// The shortest frame the game plays live (the first one right after a
  /// load comes at once): a verifying server refuses shorter ones as no real
  /// display's, and with them the run's score.
  static constexpr double kMinFrameSeconds = 0.001;

  /// Seconds of scaled game time since the scene was loaded, at the start of this frame.
  double time() const { return time_; }
  /// Scaled seconds this frame covers; the physics step while physics ticks run.
  float deltaTime() const { return inPhysics_ ? kPhysicsStep : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kPhysicsStep; }
  /// 1 running, 0 paused; other values slow down or speed up everything scaled.
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  /// Frames run since the engine started (not reset by scene loads).
  std::uint64_t frameCount() const { return frame_; }
  bool inPhysicsTick() const { return inPhysics_; }

  // Driven by the engine's frame loop.
  /// The frame's real duration in double precision, so fixed frame times
  /// (0.02 s) add up to exact game times.
  void BeginFrame(double unscaledDelta) {
    unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
    scaledDelta_ = unscaledDelta * static_cast<double>(timeScale_);
    deltaTime_ = static_cast<float>(scaledDelta_);
  }
  double scaledDeltaPrecise() const { return scaledDelta_; }
  /// A frame that loaded a scene does not advance time: the new scene's first frame is at 0.
  void EndFrame(bool advanceTime = true) {
    if (advanceTime) time_ += scaledDelta_;
    ++frame_;
  }
  void SetInPhysics(bool on) { inPhysics_ = on; }
  void ResetSceneTime() { time_ = 0.0; }
  /// A replay's playback numbers its frames as the recorded run did.
  void SetFrameCount(std::uint64_t frame) { frame_ = frame; }

 private:
  double time_ = 0.0;
  double scaledDelta_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  std::uint64_t frame_ = 0;
  bool inPhysics_ = false;
};

}  // namespace fw
