// The headless trace: JSON lines of what happened in a run, each with "t"
// (scaled game time), "frame" and "ev". It only watches: it reads the game's
// state and the framework's events, and no game class knows it exists.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <vector>
#include <optional>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "framework/runtime/engine.h"

namespace app {

class TraceObserver : public fw::EngineObserver {
 public:
  /// `snapshotEvery` in seconds of game time; nullopt for no snapshots.
  TraceObserver(const std::string& file, std::optional<double> snapshotEvery);
  bool ok() const { return out_.good(); }

  void OnSceneLoaded(fw::Engine&, const char* sceneName) override;
  void OnObjectActivated(fw::Engine&, fw::GameObject&) override;
  void OnObjectDeactivated(fw::Engine&, fw::GameObject&) override;
  void OnContact(fw::Engine&, fw::GameObject& self, const fw::Contact&) override;
  void OnFrameEnd(fw::Engine&) override;
  /// A debug log line; any thread may report one, it is written at the frame's end.
  void OnLog(std::string_view line);
  void Flush() { out_.flush(); }

 private:
  void Emit(fw::Engine& engine, const char* ev, nlohmann::json fields);
  void Snapshot(fw::Engine& engine);

  static constexpr std::size_t kBufferBytes = 256 * 1024;
  std::vector<char> buffer_;  // before out_: it outlives the stream that writes from it
  std::ofstream out_;
  std::optional<double> snapshotEvery_;
  double nextSnapshot_ = 0.0;
  std::unordered_set<const fw::GameObject*> seenInactive_;  // pooled objects once handed back
  std::optional<std::uint32_t> lastVelocidadBits_;
  std::optional<int> lastScore_, lastLevel_, lastLives_, lastEnergy_;
  bool gameOverSent_ = false;
  std::mutex logMutex_;
  std::vector<std::string> pendingLog_;
  void DrainLog(fw::Engine& engine);
};

}  // namespace app
