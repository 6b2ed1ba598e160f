/*
 * Draws the banner or the full-window video from what the ad service reports, and turns presses
 * into skip or close calls on that service. Advance moves the service's time on; Present then
 * brings the jingle into step and, given a draw list, adds the frame's drawing. Whether a video
 * exists is asked of the service each time, so drawing, input and sound share that one condition.
 * The overlay's own state is little more than the texts, the list and the jingle's voice.
 */
#include "match_flow/house_ads_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/graphics/draw_list.h"
#include "framework/graphics/utf8.h"
#include "framework/runtime/engine.h"
#include "framework/services/house_ads_service.h"

namespace fw {
namespace {
constexpr Color kShade{0, 0, 0, 140};
constexpr Color kProgress{255, 206, 84, 255};
constexpr Color kInk{59, 42, 74, 255};  // the outline colour of the game's art

// The promotion: the enemy sweeping over the top, droppings falling from
// where it was, the player's bucket following below. Everything derives from
// the video's elapsed time, so a frame is a pure function of it.
float EnemyX(double t) {
  // Swings between x 220 and 1060, one full sweep and back taking 2π / 1.3, about 4.8 seconds.
  return 640.0f + 420.0f * static_cast<float>(std::sin(t * 1.3));
}
}  // namespace

HouseAdsOverlay::HouseAdsOverlay(HouseAdsService& service, HouseAdsTexts texts)
    : service_(service), texts_(std::move(texts)) {}

void HouseAdsOverlay::Advance(double realSeconds) {
  service_.Advance(realSeconds);
}

void HouseAdsOverlay::Present(Engine& engine) {
  // Sound comes first and does not depend on the draw list, so a run without drawing but with
  // audio still plays the tune.
  if (engine.hasAudio()) UpdateSound(engine.audio());
  if (list_) Draw(*list_);
}

void HouseAdsOverlay::UpdateSound(AudioBackend& audio) {
  const bool showing = covering();
  // Acts only when the video appears or goes; calling Play on every frame would be a repeated
  // request for a loop that is already running.
  if (showing == jinglePlaying_) return;
  if (jingle_ == kNoVoice) {
    if (!showing) return;
    // The voice is made once, at the first video, and reused for later ones. Its id belongs to
    // this backend, so Play and Stop go through the remembered pointer rather than the argument.
    audio_ = &audio;
    jingle_ = audio_->CreateVoice(AudioGroup::kMusic);  // a tune: the music toggle silences it
    audio_->SetClip(jingle_, kJingleClip);
  }
  if (showing)
    audio_->Play(jingle_, true);
  else
    audio_->Stop(jingle_);
  jinglePlaying_ = showing;
}

bool HouseAdsOverlay::covering() const {
  return service_.video() != nullptr;
}

bool HouseAdsOverlay::OnPointerPress(float canvasX, float canvasY) {
  const HouseAdsVideo* video = service_.video();
  if (!video) return false;
  // The rectangles are the same ones DrawVideo uses, and each button takes presses only under the
  // condition that draws it. Skip, for example, covers x 1000 to 1240 and y 614 to 686, edges
  // included.
  if (video->canSkip() && SkipButtonRect().Contains(canvasX, canvasY))
    service_.PressSkip();
  else if (video->ended() && CloseButtonRect().Contains(canvasX, canvasY))
    service_.PressClose();
  return true;
}

bool HouseAdsOverlay::OnPointerRelease(float, float) {
  return covering();
}
bool HouseAdsOverlay::OnPointerMove(float, float) {
  return covering();
}

bool HouseAdsOverlay::PressButton(std::string_view path) {
  // No position or button state is checked here: the service's own answer tells whether the press
  // counted.
  if (path == kSkipPath) return service_.PressSkip();
  if (path == kClosePath) return service_.PressClose();
  return false;
}

CanvasRect HouseAdsOverlay::BannerRect(BannerPosition position) {
  // These are centres, set half a banner in from the edges so that it touches them: x is 160, 640
  // or 1120 and y is 25, 360 or 695.
  const float left = kBannerWidth / 2, centre = kCanvasWidth / 2, right = kCanvasWidth - kBannerWidth / 2;
  const float top = kBannerHeight / 2, middle = kCanvasHeight / 2, bottom = kCanvasHeight - kBannerHeight / 2;
  auto at = [](float x, float y) { return CanvasRect{x, y, kBannerWidth, kBannerHeight}; };
  switch (position) {
    case BannerPosition::TopLeft:
      return at(left, top);
    case BannerPosition::TopCenter:
      return at(centre, top);
    case BannerPosition::TopRight:
      return at(right, top);
    case BannerPosition::Center:
      return at(centre, middle);
    case BannerPosition::BottomLeft:
      return at(left, bottom);
    case BannerPosition::BottomCenter:
      return at(centre, bottom);
    case BannerPosition::BottomRight:
      return at(right, bottom);
  }
  // Reached only by a value outside the named positions; it lands at the bottom centre.
  return at(centre, bottom);
}

CanvasRect HouseAdsOverlay::SkipButtonRect() {
  return {1120.0f, 650.0f, 240.0f, 72.0f};
}
CanvasRect HouseAdsOverlay::CloseButtonRect() {
  return {1140.0f, 64.0f, 220.0f, 72.0f};
}

void HouseAdsOverlay::Draw(DrawList& list) const {
  if (service_.video())
    DrawVideo(list);  // it covers the window, banner included
  else
    DrawBanner(list);
}

void HouseAdsOverlay::DrawBanner(DrawList& list) const {
  if (!service_.banner()) return;
  const CanvasRect r = BannerRect(service_.bannerPosition());
  SpriteDraw back;
  back.image = "house_banner.svg";
  back.x = r.x;
  back.y = r.y;
  back.width = r.width;
  back.height = r.height;
  back.layer = kBannerLayer;
  back.space = Space::Screen;
  list.Add(back);
  // The art has a white strip from 52 to 222 px (the bucket sits right of it).
  const float strip = 168.0f * r.width / kBannerWidth;
  TextDraw text;
  text.text = texts_.banner;
  text.x = r.x - 23.0f * r.width / kBannerWidth;
  text.y = r.y;
  // The renderer shrinks a long wording to fit the strip.
  text.pixelSize = 15.0f;
  text.boxWidth = strip;
  text.boxHeight = r.height * 0.8f;
  text.minPixelSize = 8.0f;
  text.color = kInk;
  text.layer = kBannerLayer + 1;
  list.Add(text);
}

void HouseAdsOverlay::DrawVideo(DrawList& list) const {
  // Dereferenced unchecked: Draw calls this only while the service has a video.
  const HouseAdsVideo& video = *service_.video();
  const double t = video.elapsed();
  const int layer = kVideoLayer;

  // Positions are centres, and dl is the offset above the video's base layer, which decides what
  // covers what: scenery low, buttons at 6, their wording at 7.
  auto sprite = [&](std::string_view image, float x, float y, float w, float h, int dl, float scale = 1.0f,
                    bool flip = false) {
    SpriteDraw s;
    s.flipX = flip;
    s.image = image;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.scale = scale;
    s.layer = layer + dl;
    s.space = Space::Screen;
    list.Add(s);
  };
  // A label may shrink to half its size to fit its box; calls that give no box leave both
  // dimensions at 0.
  auto label = [&](std::string_view words, float x, float y, float size, HAlign align, Color color, int dl,
                   float boxWidth = 0.0f, float boxHeight = 0.0f) {
    TextDraw d;
    d.boxWidth = boxWidth;
    d.boxHeight = boxHeight;
    d.minPixelSize = size * 0.5f;
    d.text = words;
    d.x = x;
    d.y = y;
    d.pixelSize = size;
    d.align = align;
    d.color = color;
    d.layer = layer + dl;
    list.Add(d);
  };

  sprite("house_ad_background.svg", kCanvasWidth / 2, kCanvasHeight / 2, kCanvasWidth, kCanvasHeight, 0);
  const float pulse = 1.0f + 0.04f * static_cast<float>(std::sin(t * 4.0));
  sprite("title_logo.svg", 640.0f, 330.0f, 520.0f, 180.0f, 1, pulse);
  label("Kestrumble", 640.0f, 318.0f, 58.0f * pulse, HAlign::Center, Color::White(), 2);
  label(texts_.banner, 640.0f, 470.0f, 34.0f, HAlign::Center, kInk, 2, 520.0f, 60.0f);

  const float enemyX = EnemyX(t);
  // The cosine is the sign of EnemyX's speed, so its factor 1.3 must match the one there.
  const bool goingLeft = std::cos(t * 1.3) < 0.0;  // faces the way it sweeps
  sprite("enemy.svg", enemyX, 140.0f, 150.0f, 150.0f, 3, 1.0f, goingLeft);
  constexpr int kDrops = 3;
  constexpr double kFallSeconds = 1.25;
  for (int i = 0; i < kDrops; ++i) {
    // The three drops are a third of a fall apart. At t = 1.0 the phases are 0.8, 0.13 and 0.47,
    // so the first hangs at y = 200 + 0.8 * 380 = 504.
    const double phase = std::fmod(t / kFallSeconds + static_cast<double>(i) / kDrops, 1.0);
    // The moment this drop was released, which keeps its x fixed while the enemy moves on. It is
    // negative for drops already in the air at the start, and EnemyX accepts that.
    const double droppedAt = t - phase * kFallSeconds;
    sprite("dropping.svg", EnemyX(droppedAt), 200.0f + static_cast<float>(phase) * 380.0f, 44.0f, 44.0f, 2);
  }
  // The lag of 0.9 radians puts the bucket about 0.7 seconds behind the enemy.
  sprite("player.svg", 640.0f + 380.0f * static_cast<float>(std::sin(t * 1.3 - 0.9)), 600.0f, 130.0f, 130.0f, 3);

  list.Add(RectDraw{kCanvasWidth / 2, kCanvasHeight - 4.0f, kCanvasWidth, 8.0f, 0.0f, kShade, layer + 4});
  // A video of zero length counts as complete, which avoids dividing by zero. The bar's centre
  // moves with its width to hold the left edge at 0: a quarter done gives centre 160, width 320.
  const float done = video.length() > 0.0 ? static_cast<float>(t / video.length()) : 1.0f;
  list.Add(
      RectDraw{kCanvasWidth * done / 2, kCanvasHeight - 4.0f, kCanvasWidth * done, 8.0f, 0.0f, kProgress, layer + 5});

  if (!video.ended()) {
    const std::string countdown = texts_.rewardIn + " " + std::to_string(video.secondsLeft());
    list.Add(RectDraw{200.0f, 56.0f, 340.0f, 60.0f, 14.0f, kShade, layer + 4});
    label(countdown, 200.0f, 56.0f, 30.0f, HAlign::Center, Color::White(), 5, 320.0f, 54.0f);
  }
  if (video.canSkip()) {
    const CanvasRect r = SkipButtonRect();
    sprite("button.svg", r.x, r.y, r.width, r.height, 6);
    label(texts_.skip, r.x, r.y, 30.0f, HAlign::Center, Color::White(), 7, r.width - 32.0f, r.height - 12.0f);
  }
  if (video.ended()) {
    const CanvasRect r = CloseButtonRect();
    sprite("button.svg", r.x, r.y, r.width, r.height, 6);
    label(texts_.close, r.x, r.y, 30.0f, HAlign::Center, Color::White(), 7, r.width - 32.0f, r.height - 12.0f);
  }
  if (service_.testMode()) label("TEST", 24.0f, 690.0f, 22.0f, HAlign::Left, kProgress, 7);
}

}  // namespace fw
