#include "framework/audio/voice_preloader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio/audio_source.h"
#include "framework/audio/recording_audio_backend.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"

namespace fw {
namespace {

std::vector<std::string> Lines(const std::vector<AudioEvent>& events) {
  std::vector<std::string> lines;
  for (const auto& e : events) lines.push_back(e.ToString());
  return lines;
}

// A scene with a source that plays at once and a pooled one that is switched
// off until play needs it: both get their voice and clip at the load, and
// the pooled one's first play then sets nothing up.
TEST(VoicePreloader, EverySourceOfALoadedSceneHasItsVoiceBeforePlay) {
  DebugLog log;
  log.SetEchoToStderr(false);
  RecordingAudioBackend audio(&log);
  Engine engine(log);
  engine.SetAudio(&audio);

  auto pooled = engine.NewObject("pooled");
  AudioSource* source = pooled->AddComponent<AudioSource>();
  source->SetClip(ClipRef{"catch"});
  pooled->SetActive(false);
  GameObject& added = engine.AddRoot(std::move(pooled));
  audio.TakeEvents();

  VoicePreloader preloader;
  preloader.OnSceneLoaded(engine);
  const std::vector<std::string> prepared = Lines(audio.TakeEvents());
  ASSERT_EQ(prepared.size(), 4u) << "create, clip, pitch, volume";
  EXPECT_NE(prepared[0].find("create"), std::string::npos) << prepared[0];
  EXPECT_NE(prepared[1].find("catch"), std::string::npos) << prepared[1];

  preloader.OnSceneLoaded(engine);  // a second load of the same objects prepares nothing again
  EXPECT_TRUE(audio.TakeEvents().empty());

  added.SetActive(true);
  source->Play();
  const std::vector<std::string> played = Lines(audio.TakeEvents());
  ASSERT_EQ(played.size(), 1u) << "only the play itself";
  EXPECT_TRUE(source->isPlaying());
}

TEST(VoicePreloader, WithoutAudioNothingIsPrepared) {
  DebugLog log;
  log.SetEchoToStderr(false);
  Engine engine(log);
  auto object = engine.NewObject("silent");
  AudioSource* source = object->AddComponent<AudioSource>();
  source->SetClip(ClipRef{"drop"});
  engine.AddRoot(std::move(object));
  VoicePreloader{}.OnSceneLoaded(engine);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace fw
