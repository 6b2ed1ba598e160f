#include "app/replay_controls.h"

#include <string>

#include "app/replay_playback.h"

namespace app {
namespace {

constexpr int kBarLayer = 100000;  // over the scene and the ad video
// More than this many recorded frames in one shown frame (a slow machine at 4x) and playback falls behind instead.
constexpr int kMaxFramesPerShownFrame = 16;

}  // namespace

void ReplayControls::Read(const fw::InputState& keys) {
  if (keys.KeyPressed("Space") || keys.KeyPressed("P")) paused = !paused;
  if (keys.KeyPressed("1")) speed = 1;
  if (keys.KeyPressed("2")) speed = 2;
  if (keys.KeyPressed("4")) speed = 4;
  if (keys.KeyPressed("Escape")) leave = true;
}

void DrawReplayProgress(fw::DrawList& list, double fraction, const ReplayControls& controls) {
  constexpr float kWidth = 1280.0f, kBarY = 712.0f, kBarHeight = 8.0f;
  list.Add(fw::RectDraw{kWidth / 2, kBarY, kWidth, kBarHeight, 0.0f, fw::Color{0, 0, 0, 160}, kBarLayer});
  const float done = static_cast<float>(fraction) * kWidth;
  list.Add(fw::RectDraw{done / 2, kBarY, done, kBarHeight, 0.0f, fw::Color{255, 214, 64, 230}, kBarLayer + 1});
  static thread_local std::string label;  // DrawList copies it; kept only to reuse its buffer
  label = controls.paused ? "paused" : controls.speed == 1 ? "" : std::to_string(controls.speed) + "x";
  if (!label.empty()) {
    fw::TextDraw text;
    text.text = label;
    text.x = 1260.0f;
    text.y = 690.0f;
    text.pixelSize = 24.0f;
    text.align = fw::HAlign::Right;
    text.layer = kBarLayer + 2;
    list.Add(text);
  }
}

bool PlayDueFrames(ReplayPlayback& playback, const ReplayControls& controls, double realSeconds, double& owed,
                   double& played) {
  if (!controls.paused && !playback.finished()) owed += realSeconds * controls.speed;
  int steps = 0;
  while (!playback.finished() && !controls.paused && steps < kMaxFramesPerShownFrame) {
    const double next = playback.nextFrameSeconds();
    if (owed < next) break;
    owed -= next;
    played += next;
    playback.Step();
    ++steps;
  }
  if (steps == kMaxFramesPerShownFrame) owed = 0.0;
  return steps > 0;
}

}  // namespace app
