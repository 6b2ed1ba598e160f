// Records every run of the game as a replay. A run begins when the match
// scene loads while no run is going (a match started from the menu, or a
// headless run that starts in the match), goes on through every restart that
// continues the score (each one records the random source's state: the seed
// of that match), and ends when another scene loads or the game closes.
// It only observes: nothing it does changes what the game does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/input/input_event.h"
#include "framework/replay/replay.h"
#include "framework/replay/replay_writer.h"
#include "framework/runtime/engine_system.h"

namespace fw {
class DebugLog;
class Random;
}

namespace app {

class ReplayRecorder : public fw::EngineObserver, public fw::InputTap {
 public:
  /// What a new run's header takes from the world at the moment it begins.
  using HeaderSource = std::function<fw::ReplayHeader()>;

  /// Replays go to `folder` (kept to the newest kKeptReplays) or, when `file`
  /// is given, to that one file; with neither they are kept in memory only.
  ReplayRecorder(fw::Random& random, fw::DebugLog& log, HeaderSource header, std::filesystem::path folder,
                 std::filesystem::path file);
  ~ReplayRecorder() override;

  /// The world calls these at the start of each frame, before anything reads input.
  void BeginFrame(double dt);
  void SetSuspended(bool suspended);
  /// The run so far as a complete replay (what a score submission uploads); empty outside a run.
  std::vector<std::uint8_t> Snapshot();
  /// Ends the run in progress, if any.
  void EndRun();

  bool recording() const { return writer_ != nullptr; }
  /// The file of the run in progress or of the last one.
  const std::filesystem::path& lastFile() const { return lastFile_; }

  void OnInput(const fw::InputEvent& event) override;
  void OnSceneLoaded(fw::Engine& engine, const char* sceneName) override;
  void OnFrameEnd(fw::Engine& engine) override;

  static constexpr int kKeptReplays = 20;
  /// The scene a run plays in.
  static constexpr const char* kMatchScene = "Juego";

 private:
  void StartRun(fw::Engine& engine);
  void RecordMatch();
  void RecordSuspend(bool on);
  void PruneFolder();

  fw::Random& random_;
  fw::DebugLog& log_;
  HeaderSource header_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path lastFile_;
  std::unique_ptr<fw::ReplayWriter> writer_;
  bool inFrame_ = false;
  bool suspended_ = false;
  std::uint64_t framesSinceFlush_ = 0;
};

}  // namespace app
