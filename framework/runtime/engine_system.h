// A platform system that plugs into the frame: input, drawing, sound, the ad
// video. Each hook runs at its place in the frame order.
#pragma once

namespace fw {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 1: platform events (pointer, touch, keys, text, window, focus).
  virtual void PollEvents(Engine&) {}
  /// Step 5: touch press and drag dispatch to behaviours.
  virtual void DispatchTouches(Engine&) {}
  /// Step 9: draw and sound.
  virtual void Present(Engine&) {}
  /// After a scene load, before its first frame.
  virtual void OnSceneLoaded(Engine&) {}
};

/// Watches what happens without taking part (the headless trace, tests).
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  virtual void OnSceneLoaded(Engine&, const char* /*sceneName*/) {}
  virtual void OnObjectActivated(Engine&, class GameObject&) {}
  virtual void OnObjectDeactivated(Engine&, class GameObject&) {}
  virtual void OnContact(Engine&, class GameObject& /*self*/, const struct Contact&) {}
  virtual void OnFrameEnd(Engine&) {}
};

}  // namespace fw
