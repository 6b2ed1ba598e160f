// Draws the house ads over the game and takes the player's input while the
// video covers the window. It plugs into the frame as an EngineSystem, but
// its clock is the app's: the app calls Advance(realSeconds) on every frame,
// because while the video shows the engine is suspended and runs only
// PollEvents and Present.
//
// Headless it draws nothing (no draw list) and the input script presses the
// buttons by path: "AdVideo/Skip", "AdVideo/Close".
#pragma once

#include <string_view>

#include "framework/audio/audio_backend.h"
#include "framework/runtime/engine_system.h"
#include "framework/services/ad_service.h"
#include "match_flow/house_ads_texts.h"

namespace fw {

class AudioBackend;
class DrawList;
class HouseAdsService;

/// A rectangle of the 1280x720 canvas by its centre, y down.
struct CanvasRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool Contains(float px, float py) const {
    return px >= x - width / 2 && px <= x + width / 2 && py >= y - height / 2 && py <= y + height / 2;
  }
};

class HouseAdsOverlay : public EngineSystem {
 public:
  static constexpr float kCanvasWidth = 1280.0f;
  static constexpr float kCanvasHeight = 720.0f;
  static constexpr float kBannerWidth = 320.0f;  ///< reference pixels
  static constexpr float kBannerHeight = 50.0f;
  /// Above everything the scenes draw; the video above the banner.
  static constexpr int kBannerLayer = 9000;
  static constexpr int kVideoLayer = 9500;

  static constexpr std::string_view kSkipPath = "AdVideo/Skip";
  static constexpr std::string_view kClosePath = "AdVideo/Close";

  /// The video's own tune, looping under it from its first frame to its close.
  static constexpr std::string_view kJingleClip = "video_jingle";

  HouseAdsOverlay(HouseAdsService& service, HouseAdsTexts texts = {});

  /// The frame's list Present adds to; nullptr (headless) draws nothing.
  void SetDrawList(DrawList* list) { list_ = list; }
  void SetTexts(HouseAdsTexts texts) { texts_ = std::move(texts); }
  const HouseAdsTexts& texts() const { return texts_; }

  /// Real seconds of this frame; drives the service and the video.
  void Advance(double realSeconds);

  void Present(Engine&) override;
  /// Starts the jingle on `audio` when a video comes up and stops it when it
  /// goes; once a frame, after Advance (Present does it with the engine's backend).
  void UpdateSound(AudioBackend& audio);
  /// Adds this frame's ad drawing to `list`.
  void Draw(DrawList& list) const;

  /// True while the video covers the window: the scene must not see input then.
  bool covering() const;
  /// Canvas coordinates. True when the overlay took the press (always while
  /// covering: a press beside the buttons does nothing but is not the game's).
  bool OnPointerPress(float canvasX, float canvasY);
  bool OnPointerRelease(float canvasX, float canvasY);
  bool OnPointerMove(float canvasX, float canvasY);
  /// Presses a video button by path; false when there is no such button on screen.
  bool PressButton(std::string_view path);

  static CanvasRect BannerRect(BannerPosition position);
  static CanvasRect SkipButtonRect();
  static CanvasRect CloseButtonRect();

 private:
  void DrawVideo(DrawList& list) const;
  void DrawBanner(DrawList& list) const;

  HouseAdsService& service_;
  HouseAdsTexts texts_;
  DrawList* list_ = nullptr;
  // The backend the jingle's voice lives on, once made; the backend frees it.
  AudioBackend* audio_ = nullptr;
  VoiceId jingle_ = kNoVoice;
  bool jinglePlaying_ = false;
};

}  // namespace fw
