// The desktop's input: SDL2 events (mouse, finger touches, keys, text input
// and composition, the first game controller's left stick with hot-plug)
// into InputState, and the window's own events reported through callbacks.
// SDL stays inside the source file. Needs SDL's video (and, for gamepads,
// game controller) subsystem initialised by whoever made the window.
#pragma once

#include <functional>
#include <memory>

#include "framework/input/input_source.h"

namespace fw {

class SdlInputSource : public InputSource {
 public:
  /// Window events the app reacts to; unset callbacks are skipped.
  struct WindowCallbacks {
    std::function<void(int width, int height)> resized;  // window pixels
    std::function<void(bool focused)> focusChanged;
    std::function<void(bool minimised)> minimisedChanged;
    std::function<void()> closeRequested;
  };

  SdlInputSource();
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void SetWindowCallbacks(WindowCallbacks callbacks);
  /// Text input (and the on-screen keyboard where there is one) only while a field is focused.
  void SetTextInputActive(bool on);
  /// Polls every pending SDL event.
  void Poll(Engine& engine, InputState& state) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
