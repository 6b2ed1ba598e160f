// Turns the live scene into one DrawList a frame and hands it to a Renderer.
// It walks the active objects depth first from engine.roots() and draws:
//  - Sprite: its image at the object's position (world or canvas space), with
//    flipX and the effect of an Animator on the same object;
//  - TextLabel / PlainText: their text in the label's font ("Plain" for plain
//    labels), in world or canvas space, with the Animator's effect too;
//  - Button: button.svg, button_pressed.svg or button_disabled.svg by state
//    (other images are darkened or greyed); its label is its child's TextLabel;
//  - InputField: the box, the text or the placeholder, a blinking caret when
//    focused and the input method's composition underlined;
//  - any other component type through a drawer added with AddDrawer.
// The list is kept from frame to frame, so a steady scene does not allocate.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/draw_list.h"
#include "framework/runtime/component_cast.h"
#include "framework/runtime/engine_system.h"

namespace fw {

class AnimationSystem;
class Button;
class Component;
class GameObject;
class InputField;
class Label;
class Renderer;
class Sprite;
struct AnimationEffect;

class ScenePresenter final : public EngineSystem {
 public:
  /// Width of a single-line text in canvas pixels, for the input field's caret.
  using TextWidth = std::function<float(std::string_view utf8, std::string_view font, float pixelSize)>;
  enum class ScreenshotState { None, Pending, Saved, Failed };

  /// `renderer` may be null (nothing is drawn and Present builds no list;
  /// Build still fills one on request); `animations`, when
  /// given, is stepped right before each frame is built.
  explicit ScenePresenter(Renderer* renderer = nullptr, AnimationSystem* animations = nullptr);

  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  void SetAnimations(AnimationSystem* animations) { animations_ = animations; }
  /// Replaces the built-in estimate (0.56 em a character, 1 em for Chinese,
  /// Japanese and Korean) with a real measure.
  void SetTextWidth(TextWidth measure) { measure_ = std::move(measure); }

  /// A drawer for a component type of another module (the joystick). It
  /// replaces the built-in drawing for that type; the first added that
  /// matches a component wins.
  template <class T>
  void AddDrawer(std::function<void(const T&, DrawList&)> draw) {
    drawers_.push_back([draw = std::move(draw)](const Component& c, DrawList& list) {
      const T* typed = ComponentAs<const T>(&c);
      if (!typed) return false;
      draw(*typed, list);
      return true;
    });
  }

  /// Step 9 of the frame: steps the animations, builds the list and renders it
  /// (only when there is a renderer), and saves a requested screenshot once its time has come.
  /// Drawn over the scene every frame, after its objects (the house ads' banner and video).
  void AddOverlay(std::function<void(DrawList&)> draw) { overlays_.push_back(std::move(draw)); }

  void Present(Engine& engine) override;
  /// Fills list() from the world without drawing it.
  void Build(Engine& engine);
  const DrawList& list() const { return list_; }

  /// Saves the first frame drawn once `atSeconds` of running time have passed
  /// (unscaled, so a paused game still gets there; suspended time does not
  /// count). One request at a time; a new one replaces it.
  void RequestScreenshot(std::filesystem::path file, double atSeconds);
  ScreenshotState screenshotState() const { return screenshot_; }
  /// Seconds of unscaled frame time presented so far.
  double runningTime() const { return runningTime_; }

 private:
  void Walk(const GameObject& object);
  void DrawSprite(const Sprite& sprite, const AnimationEffect& effect);
  void DrawLabel(const Label& label, const AnimationEffect& effect);
  void DrawButton(const Button& button);
  void DrawInputField(const InputField& field);
  float TextWidthOf(std::string_view utf8, std::string_view font, float pixelSize) const;
  Color ColourOrWhite(std::string_view text, const GameObject& owner);
  void SaveDueScreenshot(Engine& engine);

  Renderer* renderer_ = nullptr;
  AnimationSystem* animations_ = nullptr;
  TextWidth measure_;
  std::vector<std::function<bool(const Component&, DrawList&)>> drawers_;
  std::vector<std::function<void(DrawList&)>> overlays_;
  DrawList list_;
  std::string scratch_;                            // the input field's shown text; keeps its capacity
  std::set<std::string, std::less<>> badColours_;  // reported once each
  Engine* engine_ = nullptr;                       // during Build only, for the log
  double runningTime_ = 0.0;
  std::filesystem::path screenshotFile_;
  double screenshotAt_ = 0.0;
  ScreenshotState screenshot_ = ScreenshotState::None;
};

}  // namespace fw
