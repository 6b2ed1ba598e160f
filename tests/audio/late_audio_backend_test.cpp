// The page's sound opens a few frames late: what the game asked for before
// must reach the device as it stands when the device opens, and every call
// after must land on the right voice.
#include "framework/audio/late_audio_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio/recording_audio_backend.h"

namespace fw {
namespace {

// A late backend whose real device is a recording one, so a test can read what reached the device
// and in which order. The opening lambda captures this, so the struct must not be copied or moved.
struct LateOverRecording {
  RecordingAudioBackend* real = nullptr;  // once opened
  int opens = 0;
  LateAudioBackend late{[this] {
                          ++opens;
                          auto r = std::make_unique<RecordingAudioBackend>();
                          real = r.get();
                          return r;
                        },
                        /*openAtUpdate=*/2};

  // Taking the events empties the log, so each call returns just what came since the last one.
  std::vector<std::string> Events() {
    std::vector<std::string> lines;
    for (const AudioEvent& e : late.TakeEvents()) lines.push_back(e.ToString());
    return lines;
  }
};

// On opening, the state is replayed rather than the calls: both mutes first, then each living
// voice with its clip, pitch and volume, and a play only for a loop still wanted. The destroyed
// voice leaves no trace, so click becomes the device's voice 2.
TEST(LateAudioBackend, OpensInItsUpdateWithTheStateAskedForBefore) {
  LateOverRecording audio;
  LateAudioBackend& late = audio.late;
  late.SetGroupMuted(AudioGroup::kSounds, true);
  const VoiceId music = late.CreateVoice(AudioGroup::kMusic);
  late.SetClip(music, "menu_music");
  late.SetVolume(music, 2.0f);  // held to 1, as every backend does
  late.SetPitch(music, -1.0f);  // ignored
  late.Play(music, true);
  const VoiceId gone = late.CreateVoice(AudioGroup::kSounds);
  late.DestroyVoice(gone);
  const VoiceId click = late.CreateVoice(AudioGroup::kSounds);
  late.SetClip(click, "click");
  late.SetPitch(click, 1.5f);
  late.Play(click, false);              // too early to sound: dropped
  late.PlayOneShot(click, "gameover");  // likewise
  EXPECT_TRUE(late.IsPlaying(music)) << "a loop asked for counts as playing";
  EXPECT_FALSE(late.IsPlaying(click));
  EXPECT_TRUE(late.IsGroupMuted(AudioGroup::kSounds));

  late.Update(1.0 / 60);
  EXPECT_EQ(audio.opens, 0) << "the first frame never waits for the device";
  late.Update(1.0 / 60);
  ASSERT_EQ(audio.opens, 1);
  // The first number in a line is the device's voice id, the second the value: "volume 1 1" is the
  // 2.0 held to 1, and "pitch 1 1" shows that -1 changed nothing.
  EXPECT_EQ(audio.Events(), (std::vector<std::string>{"mute music off", "mute sounds on", "create 1 music",
                                                      "clip 1 menu_music", "pitch 1 1", "volume 1 1",
                                                      "play 1 menu_music loop", "create 2 sounds", "clip 2 click",
                                                      "pitch 2 1.5", "volume 2 1"}));
  EXPECT_TRUE(late.IsPlaying(music));
  EXPECT_TRUE(late.IsGroupMuted(AudioGroup::kSounds));
  // A further update must not open a second device.
  late.Update(1.0 / 60);
  EXPECT_EQ(audio.opens, 1);
}

TEST(LateAudioBackend, AfterOpeningEveryCallReachesItsOwnVoice) {
  LateOverRecording audio;
  LateAudioBackend& late = audio.late;
  const VoiceId early = late.CreateVoice(AudioGroup::kSounds);
  const VoiceId dropped = late.CreateVoice(AudioGroup::kSounds);
  late.DestroyVoice(dropped);
  // Opening goes by the number of updates, not by time passed: two updates of zero seconds are
  // enough.
  late.Update(0.0);
  late.Update(0.0);
  // Throws away the replay made on opening, so the check below sees later calls only.
  audio.Events();
  const VoiceId later = late.CreateVoice(AudioGroup::kMusic);
  EXPECT_NE(later, early);
  late.SetClip(later, "music");
  late.Play(later, true);
  late.PlayOneShot(early, "click");
  late.Stop(later);
  late.DestroyVoice(dropped);  // an id already gone stays gone
  // The ids here are the device's own. The dropped voice never reached it, so later is its voice
  // 2, and destroying dropped again sends nothing.
  EXPECT_EQ(audio.Events(), (std::vector<std::string>{"create 2 music", "clip 2 music", "play 2 music loop",
                                                      "oneshot 1 click", "stop 2 music"}));
  EXPECT_FALSE(late.IsPlaying(later));
}

// Both ways of ending a loop are tried with a fresh backend each. The voice itself is still
// created on opening, so only lines with "play" are forbidden.
TEST(LateAudioBackend, ANewClipOrAStopBeforeOpeningEndsTheLoop) {
  for (bool byStop : {false, true}) {
    LateOverRecording audio;
    LateAudioBackend& late = audio.late;
    const VoiceId v = late.CreateVoice(AudioGroup::kMusic);
    late.SetClip(v, "menu_music");
    late.Play(v, true);
    if (byStop) late.Stop(v);
    else late.SetClip(v, "music");
    EXPECT_FALSE(late.IsPlaying(v)) << byStop;
    late.Update(0.0);
    late.Update(0.0);
    for (const std::string& line : audio.Events()) EXPECT_EQ(line.find("play"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace fw
