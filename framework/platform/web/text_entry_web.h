// The phone's keyboard for the game's text fields. A browser opens the
// on-screen keyboard only for a real HTML input focused inside the tap
// itself, so the page keeps a hidden one (text_entry.js) and focuses it when a
// tap ends on a field's rectangle, which the game publishes after each frame.
// What is typed into it comes back through a TextEntryQueue into InputState
// like any key, so a replay records it as it records the desktop's keys.
#pragma once

#include "framework/input/input_source.h"
#include "framework/input/text_entry_queue.h"

namespace fw {

class InputSystem;

class WebTextEntry : public InputSource {
 public:
  explicit WebTextEntry(const InputSystem& system) : system_(system) {}

  /// Takes what the hidden input gathered since the last frame.
  void Poll(Engine& engine, InputState& state) override;
  /// After a frame: tells the page where the fields are now, whether one is
  /// focused and what it holds (the hidden input follows it).
  void Publish(Engine& engine, const InputState& state);

 private:
  const InputSystem& system_;
  TextEntryQueue queue_;
};

}  // namespace fw
