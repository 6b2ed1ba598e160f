#include "framework/graphics/scene_presenter.h"

#include <cmath>

#include "framework/animation/animation_effect.h"
#include "framework/animation/animation_system.h"
#include "framework/animation/animator.h"
#include "framework/animation/hex_color.h"
#include "framework/graphics/renderer.h"
#include "framework/graphics/sprite.h"
#include "framework/graphics/utf8.h"
#include "framework/graphics/viewport.h"
#include "framework/runtime/engine.h"
#include "framework/ui/button.h"
#include "framework/ui/input_field.h"
#include "framework/ui/plain_text.h"
#include "framework/ui/text_label.h"

namespace fw {
namespace {

const AnimationEffect kPlainEffect{};

// Animation offsets are world units, y up; the canvas is pixels, y down.
constexpr float kCanvasPerWorld = Viewport::kCanvasWidth / (2.0f * Viewport::kFieldHalfWidth);

constexpr Color kInk{0x3b, 0x2a, 0x4a, 0xff};  // the art's outline colour
constexpr Color kPlaceholderInk{0x3b, 0x2a, 0x4a, 0x80};
constexpr Color kPressedTint{0xc8, 0xc8, 0xc8, 0xff};  // for buttons without a pressed image
constexpr Color kDisabledTint{0x9a, 0x9a, 0x9a, 0xb4};
constexpr float kFieldPadding = 18.0f;     // canvas pixels inside the input box
constexpr double kCaretPeriod = 1.0;       // seconds: half shown, half hidden
constexpr double kScreenshotSlack = 1e-4;  // float frame times do not add up exactly

HAlign AlignOf(std::string_view align) {
  if (align == "left") return HAlign::Left;
  if (align == "right") return HAlign::Right;
  return HAlign::Center;
}

}  // namespace

ScenePresenter::ScenePresenter(Renderer* renderer, AnimationSystem* animations)
    : renderer_(renderer), animations_(animations) {}

void ScenePresenter::Present(Engine& engine) {
  if (animations_) animations_->Step(engine);
  // A suspended engine runs no frame and its clock keeps the last frame time.
  if (!engine.suspended()) runningTime_ += engine.clock().unscaledDeltaTime();
  // With nothing to draw on (headless) the list would be built for no one.
  if (!renderer_) {
    SaveDueScreenshot(engine);
    return;
  }
  Build(engine);
  renderer_->Render(list_);
  SaveDueScreenshot(engine);
}

void ScenePresenter::Build(Engine& engine) {
  engine_ = &engine;
  list_.Clear();
  for (const auto& root : engine.roots()) Walk(*root);
  for (const auto& overlay : overlays_) overlay(list_);
  engine_ = nullptr;
}

void ScenePresenter::Walk(const GameObject& object) {
  if (!object.activeInScene()) return;  // nor anything below it
  const Animator* animator = object.GetComponent<Animator>();
  const AnimationEffect& effect = animator ? animator->effect() : kPlainEffect;
  for (const auto& owned : object.components()) {
    const Component& component = *owned;
    bool custom = false;
    for (const auto& drawer : drawers_)
      if (drawer(component, list_)) {
        custom = true;
        break;
      }
    if (custom) continue;
    if (auto* sprite = ComponentAs<const Sprite>(&component))
      DrawSprite(*sprite, effect);
    else if (auto* label = ComponentAs<const Label>(&component))
      DrawLabel(*label, effect);
    else if (auto* button = ComponentAs<const Button>(&component))
      DrawButton(*button);
    else if (auto* field = ComponentAs<const InputField>(&component))
      DrawInputField(*field);
  }
  for (const auto& child : object.children()) Walk(*child);
}

void ScenePresenter::DrawSprite(const Sprite& sprite, const AnimationEffect& effect) {
  const std::string_view image = effect.image.empty() ? std::string_view(sprite.image()) : effect.image;
  if (image.empty()) return;
  const GameObject& owner = sprite.gameObject();
  const Vec3 at = owner.position();
  SpriteDraw draw;
  draw.image = image;
  draw.width = sprite.width() * effect.scaleX;
  draw.height = sprite.height() * effect.scaleY;
  draw.layer = sprite.layer();
  draw.flipX = sprite.flipX();
  draw.tint = Multiply(sprite.tint().empty() ? Color::White() : ColourOrWhite(sprite.tint(), owner), effect.tint);
  if (sprite.screenSpace()) {
    draw.space = Space::Screen;
    draw.x = at.x + effect.offsetX * kCanvasPerWorld;
    draw.y = at.y - effect.offsetY * kCanvasPerWorld;
  } else {
    draw.space = Space::World;
    draw.x = at.x + effect.offsetX;
    draw.y = at.y + effect.offsetY;
  }
  list_.Add(draw);
}

void ScenePresenter::DrawLabel(const Label& label, const AnimationEffect& effect) {
  if (label.text().empty()) return;
  const GameObject& owner = label.gameObject();
  const Vec3 at = owner.position();
  TextDraw draw;
  draw.text = label.text();
  if (auto* text = dynamic_cast<const TextLabel*>(&label); text && !text->font().empty())
    draw.font = text->font().name;
  else
    draw.font = "Plain";  // plain labels, and labels that name no font, take the fallback chain
  draw.pixelSize = label.pixelSize() * effect.scaleY;
  draw.color = Multiply(ColourOrWhite(label.color(), owner), effect.tint);
  draw.align = AlignOf(label.align());
  draw.wrapWidth = label.wrapWidth();
  draw.layer = label.layer();
  if (label.worldSpace()) {
    draw.space = Space::World;
    draw.x = at.x + effect.offsetX;
    draw.y = at.y + effect.offsetY;
  } else {
    draw.space = Space::Screen;
    draw.x = at.x + effect.offsetX * kCanvasPerWorld;
    draw.y = at.y - effect.offsetY * kCanvasPerWorld;
  }
  list_.Add(draw);
}

void ScenePresenter::DrawButton(const Button& button) {
  const Vec3 at = button.gameObject().position();
  SpriteDraw draw;
  draw.x = at.x;
  draw.y = at.y;
  draw.width = button.width();
  draw.height = button.height();
  draw.layer = button.layer();
  draw.space = Space::Screen;
  // The stock button has an image per state; any other image is tinted instead.
  const bool stock = button.image() == "button.svg";
  draw.image = button.image();
  if (!button.interactable()) {
    if (stock)
      draw.image = "button_disabled.svg";
    else
      draw.tint = kDisabledTint;
  } else if (button.pressed()) {
    if (stock)
      draw.image = "button_pressed.svg";
    else
      draw.tint = kPressedTint;
  }
  if (draw.image.empty()) return;
  list_.Add(draw);
}

void ScenePresenter::DrawInputField(const InputField& field) {
  const Vec3 at = field.gameObject().position();
  list_.Add(SpriteDraw{.image = "input_field.svg",
                       .x = at.x,
                       .y = at.y,
                       .width = field.width(),
                       .height = field.height(),
                       .layer = field.layer(),
                       .space = Space::Screen});

  const float left = at.x - field.width() * 0.5f + kFieldPadding;
  const float pixelSize = field.height() * 0.45f;
  const std::string_view font = "Plain";  // a name may be in any script
  scratch_.assign(field.text());
  scratch_.append(field.composition());
  TextDraw text{.text = {},
                .font = font,
                .x = left,
                .y = at.y,
                .pixelSize = pixelSize,
                .color = kInk,
                .align = HAlign::Left,
                .layer = field.layer() + 1,
                .space = Space::Screen};
  if (!scratch_.empty()) {
    text.text = scratch_;
    list_.Add(text);
  } else if (!field.placeholder().empty()) {
    text.text = field.placeholder();
    text.color = kPlaceholderInk;
    list_.Add(text);
  }

  if (!field.composition().empty()) {
    // The text being composed is underlined until the input method commits it.
    const float start = left + TextWidthOf(field.text(), font, pixelSize);
    const float width = TextWidthOf(field.composition(), font, pixelSize);
    list_.Add(RectDraw{.x = start + width * 0.5f,
                       .y = at.y + pixelSize * 0.62f,
                       .width = width,
                       .height = 2.0f,
                       .color = kInk,
                       .layer = field.layer() + 2,
                       .space = Space::Screen});
  }
  if (field.focused() && std::fmod(runningTime_, kCaretPeriod) < kCaretPeriod * 0.5) {
    const float x = left + TextWidthOf(scratch_, font, pixelSize) + 2.0f;
    list_.Add(RectDraw{.x = x,
                       .y = at.y,
                       .width = 2.0f,
                       .height = pixelSize * 1.15f,
                       .color = kInk,
                       .layer = field.layer() + 2,
                       .space = Space::Screen});
  }
}

float ScenePresenter::TextWidthOf(std::string_view utf8, std::string_view font, float pixelSize) const {
  if (utf8.empty()) return 0.0f;
  if (measure_) return measure_(utf8, font, pixelSize);
  float ems = 0.0f;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < utf8.size()) {
    DecodeUtf8(utf8, pos, cp);
    const ScriptClass script = ClassifyScript(cp);
    ems += (script == ScriptClass::Cjk || script == ScriptClass::Hangul) ? 1.0f : 0.56f;
  }
  return ems * pixelSize;
}

Color ScenePresenter::ColourOrWhite(std::string_view text, const GameObject& owner) {
  Color colour;
  if (ParseHexColor(text, colour)) return colour;
  if (engine_ && !badColours_.contains(text)) {
    badColours_.emplace(text);
    engine_->log().Write("Colour \"" + std::string(text) + "\" on " + owner.path() +
                         " is not #rrggbb or #rrggbbaa; drawn white");
  }
  return Color::White();
}

void ScenePresenter::RequestScreenshot(std::filesystem::path file, double atSeconds) {
  screenshotFile_ = std::move(file);
  screenshotAt_ = atSeconds;
  screenshot_ = ScreenshotState::Pending;
}

void ScenePresenter::SaveDueScreenshot(Engine& engine) {
  if (screenshot_ != ScreenshotState::Pending || runningTime_ + kScreenshotSlack < screenshotAt_) return;
  const bool saved = renderer_ && renderer_->SaveScreenshot(screenshotFile_);
  screenshot_ = saved ? ScreenshotState::Saved : ScreenshotState::Failed;
  if (saved)
    engine.log().Write("Screenshot saved to " + screenshotFile_.string());
  else
    engine.log().Write("Screenshot not saved to " + screenshotFile_.string() +
                       (renderer_ ? "" : ": nothing renders the frames"));
}

}  // namespace fw
