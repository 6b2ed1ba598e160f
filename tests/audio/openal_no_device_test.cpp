// OpenAL Soft with no usable driver: no device opens, and the game must go on silent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/platform/openal/create_audio_backend.h"
#include "framework/platform/openal/openal_audio_backend.h"
#include "framework/runtime/debug_log.h"

namespace {
// Set while globals are initialised, ahead of any AL call in the tests. The last argument of 1
// overrides values already in the environment, and the empty configuration file keeps a user's own
// settings out.
const bool kNoDriver = [] {
  return setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0 && setenv("ALSOFT_CONF", "/dev/null", 1) == 0;
}();
}  // namespace

namespace fw {
namespace {

// The observer captures this, so the struct must stay where it was built.
struct CollectingLog {
  CollectingLog() {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { lines.emplace_back(line); });
  }
  DebugLog log;
  std::vector<std::string> lines;
};

TEST(OpenAlNoDevice, RunsSilentAndSaysSoOnce) {
  ASSERT_TRUE(kNoDriver);
  CollectingLog log;
  OpenAlAudioBackend audio(log.log);
  if (audio.HasDevice()) GTEST_SKIP() << "this OpenAL build opened a device without any driver";
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  EXPECT_NE(v, kNoVoice);
  audio.SetClip(v, "drop");
  audio.Play(v, true);
  audio.PlayOneShot(v, "catch");
  audio.SetPitch(v, 2.0f);
  audio.SetGroupMuted(AudioGroup::kSounds, true);
  audio.Update(0.016);
  // Even a loop does not count as playing without a device, while the mute state below is still
  // remembered.
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_TRUE(audio.IsGroupMuted(AudioGroup::kSounds));
  audio.Stop(v);
  audio.DestroyVoice(v);
  // One line for the whole run: none of the calls above may add another.
  EXPECT_THAT(log.lines, ::testing::ElementsAre("audio: no sound device could be opened; the game runs silent"));
}

TEST(OpenAlNoDevice, FactoryFallsBackToASilentRecordingBackend) {
  CollectingLog log;
  auto audio = CreateAudioBackend(/*headless=*/false, log.log);
  ASSERT_NE(audio, nullptr);
  // Either sign of a fallback leads into the checks that demand both, so a silent backend that
  // logged nothing fails here instead of being skipped.
  if (!log.lines.empty() || !audio->HasDevice()) {
    EXPECT_FALSE(audio->HasDevice());
    EXPECT_EQ(log.lines.size(), 1u);
    // The stand-in keeps voice state, so the game's sound logic runs on unchanged.
    const VoiceId v = audio->CreateVoice(AudioGroup::kMusic);
    audio->SetClip(v, "music");
    audio->Play(v, true);
    EXPECT_TRUE(audio->IsPlaying(v));
  } else {
    GTEST_SKIP() << "a device opened without any driver";
  }
}

}  // namespace
}  // namespace fw
