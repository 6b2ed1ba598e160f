// OpenAL Soft on its "null" driver: a real device and mixer that output
// nothing, so the backend's AL calls run quietly and the same everywhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/platform/openal/openal_audio_backend.h"
#include "framework/runtime/debug_log.h"

namespace {
// Before main: OpenAL reads its driver list once, at its first call.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0 && setenv("ALSOFT_CONF", "/dev/null", 1) == 0; }();
}  // namespace

namespace fw {
namespace {

class OpenAlNullDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNullDriver);
    log_.SetEchoToStderr(false);
    log_.AddObserver([this](std::string_view line) { lines_.emplace_back(line); });
    audio_ = std::make_unique<OpenAlAudioBackend>(log_);
    if (!audio_->HasDevice()) GTEST_SKIP() << "OpenAL Soft's null driver did not open here";
  }

  // The null mixer runs on its own thread in real time: wait, bounded, for a state.
  template <typename Pred>
  bool WaitFor(Pred pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      audio_->Update(0.01);
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
  }

  DebugLog log_;
  std::vector<std::string> lines_;
  std::unique_ptr<OpenAlAudioBackend> audio_;
};

TEST_F(OpenAlNullDevice, PlaysAClipToItsEndAndLoopsAreStoppedByHand) {
  const VoiceId click = audio_->CreateVoice(AudioGroup::kSounds);
  const VoiceId hum = audio_->CreateVoice(AudioGroup::kSounds);
  audio_->SetClip(click, "click");
  audio_->SetClip(hum, "enemy");
  audio_->Play(click, false);
  audio_->Play(hum, true);
  EXPECT_TRUE(audio_->IsPlaying(hum));
  // Minutes only guard against a hang: the mixer thread ends the click when it gets to it.
  EXPECT_TRUE(WaitFor([&] { return !audio_->IsPlaying(click); }, 180.0)) << "a 50 ms click should end";
  EXPECT_TRUE(audio_->IsPlaying(hum)) << "a loop goes on";
  audio_->Stop(hum);
  EXPECT_FALSE(audio_->IsPlaying(hum));
  EXPECT_TRUE(lines_.empty());
}

TEST_F(OpenAlNullDevice, CachesEachClipOnceByName) {
  for (int i = 0; i < 3; ++i) {
    const VoiceId v = audio_->CreateVoice(AudioGroup::kSounds);
    audio_->SetClip(v, "drop");
    audio_->PlayOneShot(v, "catch");
  }
  EXPECT_EQ(audio_->CachedBuffers(), 2u);
}

TEST_F(OpenAlNullDevice, OneShotsOverlapWithoutStoppingTheVoice) {
  const VoiceId v = audio_->CreateVoice(AudioGroup::kSounds);
  audio_->SetClip(v, "enemy");
  audio_->Play(v, true);
  for (std::size_t i = 0; i < OpenAlAudioBackend::kMaxOneShotsPerVoice + 4; ++i) audio_->PlayOneShot(v, "gameover");
  EXPECT_TRUE(audio_->IsPlaying(v));
  audio_->Stop(v);
  EXPECT_FALSE(audio_->IsPlaying(v));
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(OpenAlNullDevice, UnknownClipIsReportedOnceAndStaysSilent) {
  const VoiceId v = audio_->CreateVoice(AudioGroup::kSounds);
  audio_->SetClip(v, "trumpet");
  audio_->Play(v, false);
  audio_->PlayOneShot(v, "trumpet");
  EXPECT_FALSE(audio_->IsPlaying(v));
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "audio: unknown clip \"trumpet\"");
}

TEST_F(OpenAlNullDevice, PitchMuteAndDestroyAreSafeInAnyOrder) {
  const VoiceId v = audio_->CreateVoice(AudioGroup::kMusic);
  audio_->SetClip(v, "menu_music");
  audio_->Play(v, true);
  audio_->SetPitch(v, 2.6f);
  audio_->SetPitch(v, -1.0f);
  audio_->SetGroupMuted(AudioGroup::kMusic, true);
  EXPECT_TRUE(audio_->IsGroupMuted(AudioGroup::kMusic));
  EXPECT_TRUE(audio_->IsPlaying(v)) << "muting silences but does not stop";
  audio_->DestroyVoice(v);
  audio_->Play(v, true);
  EXPECT_FALSE(audio_->IsPlaying(v));
  EXPECT_TRUE(lines_.empty());
}

// The page defers its music: the first frame must not wait for it, yet a
// loop asked for before it is made plays once made, and one stopped stays quiet.
TEST_F(OpenAlNullDevice, DeferredLoopsAreMadeAfterTheFirstUpdateAndThenPlay) {
  audio_->SetLoopMaking(fw::OpenAlAudioBackend::LoopMaking::kInALaterUpdate);
  const VoiceId music = audio_->CreateVoice(AudioGroup::kMusic);
  const VoiceId hum = audio_->CreateVoice(AudioGroup::kSounds);
  const VoiceId click = audio_->CreateVoice(AudioGroup::kSounds);
  audio_->SetClip(music, "menu_music");
  audio_->SetClip(hum, "enemy");
  audio_->SetClip(click, "click");
  EXPECT_EQ(audio_->CachedBuffers(), 1u) << "a short clip is made at once";
  audio_->Play(music, true);
  audio_->Play(hum, true);
  EXPECT_TRUE(audio_->IsPlaying(music)) << "a waiting loop counts as playing";
  audio_->Stop(hum);
  EXPECT_FALSE(audio_->IsPlaying(hum));

  audio_->Update(0.016);  // the first frame
  EXPECT_EQ(audio_->CachedBuffers(), 1u);
  audio_->Update(0.016);
  audio_->Update(0.016);
  EXPECT_EQ(audio_->CachedBuffers(), 3u) << "one loop per later update";
  EXPECT_TRUE(audio_->IsPlaying(music));
  EXPECT_FALSE(audio_->IsPlaying(hum)) << "stopped before its clip was made";
  audio_->Play(hum, true);
  EXPECT_TRUE(audio_->IsPlaying(hum));
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// The desktop makes its loops on threads of their own: nothing waits for
// them, a loop asked for meanwhile starts once made, one stopped stays quiet,
// and asking again for a loop being made does not make it twice.
TEST_F(OpenAlNullDevice, LoopsMadeAsideStartOnceMadeAndNothingWaitsForThem) {
  audio_->SetLoopMaking(fw::OpenAlAudioBackend::LoopMaking::kOnThreads);
  const VoiceId music = audio_->CreateVoice(AudioGroup::kMusic);
  const VoiceId again = audio_->CreateVoice(AudioGroup::kMusic);
  const VoiceId hum = audio_->CreateVoice(AudioGroup::kSounds);
  const VoiceId click = audio_->CreateVoice(AudioGroup::kSounds);
  audio_->SetClip(music, "menu_music");
  audio_->SetClip(again, "menu_music");
  audio_->SetClip(hum, "enemy");
  audio_->SetClip(click, "click");
  EXPECT_EQ(audio_->CachedBuffers(), 1u) << "a short clip is made at once, the loops aside";
  audio_->Play(music, true);
  audio_->Play(hum, true);
  EXPECT_TRUE(audio_->IsPlaying(music)) << "a waiting loop counts as playing";
  audio_->Stop(hum);
  EXPECT_FALSE(audio_->IsPlaying(hum));

  ASSERT_TRUE(WaitFor([&] { return audio_->CachedBuffers() == 3u; }, 60.0)) << "each loop once";
  EXPECT_TRUE(WaitFor([&] { return audio_->IsPlaying(music); }, 5.0));
  EXPECT_FALSE(audio_->IsPlaying(again)) << "never asked to play";
  EXPECT_FALSE(audio_->IsPlaying(hum)) << "stopped before its clip was made";
  audio_->Play(hum, true);
  EXPECT_TRUE(audio_->IsPlaying(hum));
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// The first frame has the CPUs to itself: no loop's thread starts before the
// first Update is over, and the next one starts them all.
TEST_F(OpenAlNullDevice, LoopsMadeAsideStartOnlyAfterTheFirstFrame) {
  audio_->SetLoopMaking(fw::OpenAlAudioBackend::LoopMaking::kOnThreads);
  const VoiceId music = audio_->CreateVoice(AudioGroup::kMusic);
  const VoiceId hum = audio_->CreateVoice(AudioGroup::kSounds);
  audio_->SetClip(music, "menu_music");
  audio_->SetClip(hum, "enemy");
  audio_->Play(music, true);
  EXPECT_EQ(audio_->LoopsBeingMadeAside(), 0u);
  audio_->Update(0.016);  // the first frame
  EXPECT_EQ(audio_->LoopsBeingMadeAside(), 0u);
  EXPECT_EQ(audio_->CachedBuffers(), 0u);
  audio_->Update(0.016);
  EXPECT_EQ(audio_->LoopsBeingMadeAside() + audio_->CachedBuffers(), 2u) << "both loops under way or made";
  ASSERT_TRUE(WaitFor([&] { return audio_->CachedBuffers() == 2u; }, 60.0));
  EXPECT_TRUE(audio_->IsPlaying(music));
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// A backend closed while its music is still being made waits for it and goes quietly.
TEST_F(OpenAlNullDevice, ClosingWhileALoopIsMadeAsideIsSafe) {
  audio_->SetLoopMaking(fw::OpenAlAudioBackend::LoopMaking::kOnThreads);
  const VoiceId music = audio_->CreateVoice(AudioGroup::kMusic);
  audio_->SetClip(music, "gameover_music");
  audio_->Play(music, true);
  audio_->Update(0.016);
  audio_->Update(0.016);  // the thread starts here
  audio_.reset();
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

}  // namespace
}  // namespace fw
