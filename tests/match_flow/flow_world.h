// A small world for the match-flow tests: an engine with in-memory
// preferences, a device whose language and network the test sets, recording
// audio, the recording leaderboard fake, and a loader for scene text.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/animation/register_animation_components.h"
#include "framework/audio/recording_audio_backend.h"
#include "framework/audio/register_audio_components.h"
#include "framework/device/device_info.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/runtime/engine.h"
#include "framework/scenes/scene_loader.h"
#include "framework/services/leaderboard_fake_client.h"
#include "framework/storage/preference_store.h"
#include "framework/ui/register_ui_components.h"
#include "match_flow/register_match_flow.h"

namespace flowtest {

class FlowWorld {
 public:
  explicit FlowWorld(const std::string& assetsDir = KESTRUMBLE_SOURCE_DIR "/tests/match_flow/assets")
      : prefs(fw::PreferenceStore::InMemory(log)),
        // The network is up unless a test sets the device offline.
        device(fw::SystemLanguage::English, "device-under-test", false, [] { return true; },
               [] { return std::chrono::steady_clock::now(); }),
        audio(&log),
        engine(log),
        loader(engine, registry, assetsDir) {
    boardPtr = std::make_unique<fw::FakeLeaderboardClient>(engine.mainThread());
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { logLines.emplace_back(line); });
    fw::RegisterAudioComponents(registry);
    fw::RegisterAnimationComponents(registry);
    fw::RegisterGraphicsComponents(registry);
    fw::RegisterUiComponents(registry);
    RegisterMatchFlow(registry);
    engine.SetSceneBuilder(&loader);
    engine.SetPrefs(prefs.get());
    engine.SetDevice(&device);
    engine.SetAudio(&audio);
    engine.SetLeaderboard(boardPtr.get());
  }

  /// Builds the objects of a scene text and makes them live; fails the test on a refused file.
  bool Load(const std::string& text, std::string* error = nullptr) {
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    std::string problem;
    if (!loader.BuildSceneFromText(text, "test.json", roots, problem)) {
      if (error) *error = problem;
      return false;
    }
    for (auto& r : roots) engine.AddRoot(std::move(r));
    return true;
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  fw::GameObject& Get(std::string_view path) {
    fw::GameObject* o = engine.Find(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class T>
  T& Component(std::string_view path) {
    T* c = Get(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component on " + std::string(path));
    return *c;
  }
  bool LogHas(std::string_view line) const {
    for (auto& l : logLines)
      if (l == line) return true;
    return false;
  }

  fw::FakeLeaderboardClient& board() { return *boardPtr; }
  std::size_t CallsOf(fw::FakeLeaderboardClient::Operation op) const {
    std::size_t n = 0;
    for (auto& c : boardPtr->calls()) n += c.operation == op ? 1 : 0;
    return n;
  }

  // The services are declared before the engine so they outlive it: its
  // teardown still reaches them (sound sources free their voices).
  std::vector<std::string> logLines;
  fw::DebugLog log;
  fw::ComponentRegistry registry;
  std::unique_ptr<fw::PreferenceStore> prefs;
  fw::DeviceInfo device;
  fw::RecordingAudioBackend audio;
  std::unique_ptr<fw::FakeLeaderboardClient> boardPtr;  // needs the engine's queue, so made in the body
  fw::Engine engine;
  fw::SceneLoader loader;
};

}  // namespace flowtest
