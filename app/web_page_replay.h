// A replay shown in the page, in a world of its own, drawn by the page's
// renderer at the pace of the browser's frames times the chosen speed, with
// the window's controls; the page's own input never reaches the game. A
// phone has no Escape key: once the replay is over, a tap leaves it too.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/game_world.h"
#include "app/options.h"
#include "app/replay_controls.h"
#include "app/replay_playback.h"
#include "framework/input/input_state.h"
#include "framework/platform/sdl/sdl_input_source.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/replay/replay.h"

namespace app {

class PageReplay {
 public:
  /// Null with `error` when the replay cannot be played in this game.
  static std::unique_ptr<PageReplay> Start(const Options& options, fw::Replay replay, fw::SdlRenderer& renderer,
                                           std::string& error);
  /// One page frame; false once left, past --seconds, or diverged (divergence() says how).
  bool Frame(double dt);
  const std::optional<std::string>& divergence() const { return playback_->divergence(); }

 private:
  PageReplay(const Options& options, fw::Replay replay, fw::SdlRenderer& renderer);

  Options options_;
  fw::Replay replay_;
  GameWorld world_;
  fw::SdlRenderer& renderer_;
  std::optional<ReplayPlayback> playback_;
  fw::SdlInputSource events_;
  fw::InputState keys_;
  ReplayControls controls_;
  double owed_ = 0.0;
  double played_ = 0.0;
};

}  // namespace app
