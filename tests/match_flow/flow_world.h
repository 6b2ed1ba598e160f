// A small world for the match-flow tests: the shared engine world over the
// flow tests' assets, a device whose language and network the test sets, and
// the recording leaderboard fake.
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
#include "framework/services/leaderboard_fake_client.h"
#include "framework/ui/register_ui_components.h"
#include "match_flow/register_match_flow.h"
#include "tests/support/engine_world.h"

namespace flowtest {

// The match flow's services beyond the shared world, built before the engine and kept after it.
struct FlowServices {
  // The network is up unless a test sets the device offline.
  fw::DeviceInfo device{fw::SystemLanguage::English, "device-under-test", false, [] { return true; },
                        [] { return std::chrono::steady_clock::now(); }};
  std::unique_ptr<fw::FakeLeaderboardClient> boardPtr;  // needs the engine's queue, so made once it exists
};

class FlowWorld : public FlowServices, public test_support::EngineWorld {
 public:
  explicit FlowWorld(const std::string& assetsDir = KESTRUMBLE_SOURCE_DIR "/tests/match_flow/assets")
      : EngineWorld(assetsDir) {
    boardPtr = std::make_unique<fw::FakeLeaderboardClient>(engine.mainThread());
    fw::RegisterAudioComponents(registry);
    fw::RegisterAnimationComponents(registry);
    fw::RegisterGraphicsComponents(registry);
    fw::RegisterUiComponents(registry);
    RegisterMatchFlow(registry);
    engine.SetDevice(&device);
    engine.SetLeaderboard(boardPtr.get());
  }

  /// Builds the objects of a scene text and makes them live; false with the reason on a refused file.
  bool Load(const std::string& text, std::string* error = nullptr) { return LoadScene(text, error); }
  /// The object at `path` (Get) and one of its components (Component).
  fw::GameObject& Get(std::string_view path) { return Object(path); }
  template <class T>
  T& Component(std::string_view path) {
    return EngineWorld::Get<T>(path);
  }

  fw::FakeLeaderboardClient& board() { return *boardPtr; }
  std::size_t CallsOf(fw::FakeLeaderboardClient::Operation op) const {
    std::size_t n = 0;
    for (auto& c : boardPtr->calls()) n += c.operation == op ? 1 : 0;
    return n;
  }
};

}  // namespace flowtest
