// Everything a run of the game needs, wired once: the platform services, the
// engine, the scenes, the systems that take part in the frame. The windowed
// game, the headless runner and the tests build the same world; only the
// renderer, the sound device and where input comes from differ.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "framework/animation/animation_library.h"
#include "framework/animation/animation_system.h"
#include "framework/audio/audio_backend.h"
#include "framework/audio/stopped_time_silencer.h"
#include "framework/audio/voice_preloader.h"
#include "framework/device/device_info.h"
#include "framework/graphics/draw_list.h"
#include "framework/graphics/renderer.h"
#include "framework/graphics/scene_presenter.h"
#include "framework/input/input_state.h"
#include "framework/input/input_system.h"
#include "framework/input/input_script.h"
#include "framework/physics/box2d_world.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/random.h"
#include "framework/scenes/component_registry.h"
#include "framework/scenes/scene_loader.h"
#include "framework/services/house_ads_service.h"
#include "framework/services/leaderboard_client.h"
#include "framework/services/leaderboard_transport.h"
#include "framework/storage/preference_store.h"
#include "match_flow/house_ads_overlay.h"

class Autopilot;

namespace fw {
struct Replay;
}

namespace app {

class ReplayRecorder;

class GameWorld {
 public:
  /// Builds the services; nothing is loaded yet. `renderer` may be null (no drawing).
  /// `leaderboardTransport`, when given, carries the leaderboard requests instead of
  /// the one `options.leaderboard` names (a test's transport that holds them).
  /// With `playback` the world plays that replay: it starts from the replay's
  /// stored values, device and language, saves nothing, records nothing and
  /// keeps its leaderboard in memory.
  GameWorld(const Options& options, bool headless,
            std::unique_ptr<fw::LeaderboardTransport> leaderboardTransport = nullptr,
            const fw::Replay* playback = nullptr);
  /// The same, reaching the data folder's preference file through `disk` (tests of slow or stuck disks).
  GameWorld(const Options& options, bool headless, fw::PreferenceDisk disk,
            std::unique_ptr<fw::LeaderboardTransport> leaderboardTransport = nullptr,
            const fw::Replay* playback = nullptr);
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  /// Plays through `audio` instead of the backend the world chose (a test's
  /// OpenAL on a recording driver). Before Start only: no voice exists yet.
  void UseAudioBackend(std::unique_ptr<fw::AudioBackend> audio);
  /// Loads the first scene; false with a message when the run cannot start.
  /// With `loadAtFrameEnd` the load happens at the end of a frame of no time,
  /// as a scene change does (a replay of a match started from the menu).
  bool Start(std::string& error, bool loadAtFrameEnd = false);
  /// One frame of `realSeconds`: the autopilot and the ad video advance, then the engine's frame.
  void Frame(double realSeconds);

  /// Headless runs only: waits (a bounded time) until the leaderboard client
  /// has handed over every result, so simulated time never outruns the service.
  void WaitForServices();
  /// Draws through this renderer from now on (the window or an offscreen one).
  void SetRenderer(fw::Renderer* renderer);
  /// An extra input source (the window's events).
  void AddInputSource(fw::InputSource* source) { inputSystem_.AddSource(source); }

  fw::Engine& engine() { return engine_; }
  fw::DebugLog& log() { return log_; }
  fw::InputState& input() { return input_; }
  fw::InputSystem& inputSystem() { return inputSystem_; }
  fw::PreferenceStore& prefs() { return *prefs_; }
  fw::AudioBackend& audio() { return *audio_; }
  fw::ScenePresenter& presenter() { return presenter_; }
  fw::HouseAdsService& ads() { return *ads_; }
  fw::HouseAdsOverlay& adOverlay() { return *adOverlay_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  /// Empty when the data folder could not be made: the run then saves nothing.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  /// The script finished and the autopilot, if any, has nothing left to do.
  bool inputScriptFinished() const { return !script_ || script_->finished(); }
  /// The window lost focus or was minimised: the scene stands still, as on a phone sent to the background.
  void SetWindowSuspended(bool suspended) { windowSuspended_ = suspended; }
  /// Records the runs of this world; null while playing a replay back.
  ReplayRecorder* recorder() { return recorder_.get(); }
  /// For a program that can show replays (the window): the game then offers
  /// "watch" on the rows of its table that have one, and a fetched replay
  /// waits here until the program takes it.
  void AcceptReplaysToWatch();
  /// Fetches a board entry's replay by its id, to be taken as a row's watch
  /// would give it; a board without it says so in the log.
  void WatchBoardReplay(const std::string& replayId);
  std::optional<std::vector<std::uint8_t>> TakeReplayToWatch() { return std::exchange(replayToWatch_, std::nullopt); }
  /// The digest of the simulation this world runs (code and scene data),
  /// made when first asked for: reading the scene files is start-up work the menu does not need.
  const std::string& simulationDigest() const;

 private:
  void ApplyMuteSettings();
  void PlayClick();

  Options options_;
  bool headless_;
  std::filesystem::path assetsDir_;
  std::string dataFolderError_;   // why there is no data folder; empty when there is one
  std::filesystem::path dataDir_;  // empty: nothing is saved this run, the game plays from memory
  fw::DebugLog log_;
  std::unique_ptr<fw::PreferenceStore> prefs_;
  std::unique_ptr<fw::DeviceInfo> device_;
  fw::Random random_;
  std::unique_ptr<fw::AudioBackend> audio_;
  fw::VoiceId clickVoice_ = fw::kNoVoice;  // the buttons' tick, made at the first click
  fw::Box2DWorld physics_;
  fw::InputState input_;
  fw::InputSystem inputSystem_;
  std::optional<fw::InputScript> script_;
  std::unique_ptr<fw::LeaderboardClient> leaderboard_;
  fw::ComponentRegistry registry_;
  fw::AnimationLibrary animationLibrary_;
  fw::AnimationSystem animations_;
  fw::ScenePresenter presenter_;
  fw::StoppedTimeSilencer silencer_;
  std::optional<std::vector<std::uint8_t>> replayToWatch_;
  fw::VoicePreloader voicePreloader_;
  // The engine comes after every service its behaviours may still call while it tears down.
  std::unique_ptr<fw::Engine> enginePtr_;
  fw::Engine& engine_;
  std::unique_ptr<fw::HouseAdsService> ads_;
  std::unique_ptr<fw::HouseAdsOverlay> adOverlay_;
  std::unique_ptr<fw::SceneLoader> loader_;
  std::unique_ptr<Autopilot> autopilot_;
  mutable std::string simulationDigest_;
  std::unique_ptr<ReplayRecorder> recorder_;
  bool started_ = false;
  bool windowSuspended_ = false;
  bool playingBack_ = false;
};

}  // namespace app
