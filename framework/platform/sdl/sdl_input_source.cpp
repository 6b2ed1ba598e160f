#include "framework/platform/sdl/sdl_input_source.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "framework/input/input_state.h"
#include "framework/runtime/engine.h"

namespace fw {
namespace {

/// One table for every key the game knows; others are ignored.
const char* KeyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_a:
      return "A";
    case SDLK_d:
      return "D";
    case SDLK_w:
      return "W";
    case SDLK_s:
      return "S";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_p:
      return "P";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Return";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_F11:
      return "F11";
    case SDLK_m:
      return "M";
    case SDLK_n:
      return "N";
    default:
      return nullptr;
  }
}

/// F11, or Enter with either Alt held and no other modifier.
bool IsFullscreenChord(const SDL_KeyboardEvent& key) {
  if (key.keysym.sym == SDLK_F11) return true;
  const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
  const Uint16 mod = key.keysym.mod;
  return enter && (mod & KMOD_ALT) != 0 && (mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) == 0;
}

// Sticks rest a little off centre; a radial dead zone keeps the character still.
constexpr float kStickDeadZone = 0.2f;

}  // namespace

struct SdlInputSource::Impl {
  WindowCallbacks callbacks;
  SDL_GameController* pad = nullptr;
  SDL_JoystickID padId = -1;
  Sint16 axisX = 0, axisY = 0;
  std::map<SDL_FingerID, int> fingers;  // SDL finger -> InputState pointer id
  int nextFingerId = 1;
  int windowW = 1280, windowH = 720;

  void OpenFirstPad() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i) {
      if (!SDL_IsGameController(i)) continue;
      pad = SDL_GameControllerOpen(i);
      if (pad) padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    }
  }
  void ClosePad() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    axisX = axisY = 0;
  }
  Axis2 Stick() const {
    Axis2 a{axisX / 32767.0f, -axisY / 32767.0f};  // SDL's y grows downwards
    const float len = std::sqrt(a.x * a.x + a.y * a.y);
    if (len <= kStickDeadZone) return {};
    const float scaled = (std::min(len, 1.0f) - kStickDeadZone) / (1.0f - kStickDeadZone);
    return {a.x / len * scaled, a.y / len * scaled};
  }
  int FingerPointer(SDL_FingerID f) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
    return fingers[f] = nextFingerId++;
  }
};

SdlInputSource::SdlInputSource() : impl_(std::make_unique<Impl>()) {
  // Touches arrive as fingers; SDL's mouse copies of them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  impl_->OpenFirstPad();
}

SdlInputSource::~SdlInputSource() {
  impl_->ClosePad();
}

void SdlInputSource::SetWindowCallbacks(WindowCallbacks callbacks) {
  impl_->callbacks = std::move(callbacks);
}

void SdlInputSource::SetTextInputActive(bool on) {
  if (on && !SDL_IsTextInputActive()) SDL_StartTextInput();
  if (!on && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void SdlInputSource::Poll(Engine&, InputState& state) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          state.PointerDown(InputState::kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          state.PointerUp(InputState::kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          state.PointerMove(InputState::kMousePointer, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are normalised to the window. A sixteenth of a
        // pixel is finer than any finger, and a replay stores such positions
        // in a byte or two where an arbitrary float takes five.
        const auto sixteenths = [](float v) { return std::round(v * 16.0f) / 16.0f; };
        const float x = sixteenths(e.tfinger.x * static_cast<float>(m.windowW));
        const float y = sixteenths(e.tfinger.y * static_cast<float>(m.windowH));
        const int id = m.FingerPointer(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          state.PointerDown(id, x, y);
        } else if (e.type == SDL_FINGERMOTION) {
          state.PointerMove(id, x, y);
        } else {
          state.PointerUp(id, x, y);
          m.fingers.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_KEYDOWN:
        if (IsFullscreenChord(e.key)) {
          // The window's own key: handled here, as it arrives, because a
          // frame's presses are cleared before the window loop could look.
          // Alt+Enter is not also an Enter for the game (it would save a name).
          if (!e.key.repeat && m.callbacks.fullscreenToggled) m.callbacks.fullscreenToggled();
          if (e.key.keysym.sym != SDLK_F11) break;
        }
        if (const char* name = KeyName(e.key.keysym.sym)) {
          // Held Backspace repeats, as in any text box.
          if (e.key.repeat && e.key.keysym.sym == SDLK_BACKSPACE) state.KeyUp(name);
          state.KeyDown(name);
        }
        break;
      case SDL_KEYUP:
        if (const char* name = KeyName(e.key.keysym.sym)) state.KeyUp(name);
        break;
      case SDL_TEXTINPUT:
        state.SetComposition("");
        state.TextCommit(e.text.text);
        break;
      case SDL_TEXTEDITING:
        state.SetComposition(e.edit.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (!m.pad) m.OpenFirstPad();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (e.cdevice.which == m.padId) {
          m.ClosePad();
          m.OpenFirstPad();
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which == m.padId) {
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) m.axisX = e.caxis.value;
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) m.axisY = e.caxis.value;
        }
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            m.windowW = e.window.data1;
            m.windowH = e.window.data2;
            state.SetWindowSize(m.windowW, m.windowH);
            if (m.callbacks.resized) m.callbacks.resized(m.windowW, m.windowH);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while the window is away never arrive: drop them now.
            state.ReleaseAll();
            if (m.callbacks.focusChanged) m.callbacks.focusChanged(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (m.callbacks.focusChanged) m.callbacks.focusChanged(true);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (m.callbacks.minimisedChanged) m.callbacks.minimisedChanged(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (m.callbacks.minimisedChanged) m.callbacks.minimisedChanged(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            if (m.callbacks.closeRequested) m.callbacks.closeRequested();
            break;
          default:
            break;
        }
        break;
      case SDL_QUIT:
        if (m.callbacks.closeRequested) m.callbacks.closeRequested();
        break;
      default:
        break;
    }
  }
  state.SetStick(StickSource::Gamepad, m.Stick());
}

}  // namespace fw
