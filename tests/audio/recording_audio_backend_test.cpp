/*
 * Checks the audio backend that makes no sound but writes down each accepted request as an event
 * and keeps enough voice state to answer questions about it. Tests create a voice, give it a clip
 * and drive it, then compare the taken events, mostly as text, with what was asked. Clip time
 * moves only through Update, so endings are tested without waiting. Taking events empties the log,
 * which is why several tests take once after their setup and check only what follows. The last
 * test covers the factory that picks this backend for headless runs.
 */
#include "framework/audio/recording_audio_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/platform/openal/create_audio_backend.h"
#include "framework/runtime/debug_log.h"

namespace fw {
namespace {

using ::testing::ElementsAre;

// Turns events into text such as "pitch 1 1.5": the kind, the voice id, then the value.
std::vector<std::string> Lines(const std::vector<AudioEvent>& events) {
  std::vector<std::string> lines;
  for (const auto& e : events) lines.push_back(e.ToString());
  return lines;
}

// Keeps log lines off stderr and collects them for checking. Its observer captures this, so it
// must not be copied or moved.
struct QuietLog {
  QuietLog() {
    log.SetEchoToStderr(false);
    log.AddObserver([this](std::string_view line) { lines.emplace_back(line); });
  }
  DebugLog log;
  std::vector<std::string> lines;
};

// Hello world: a voice plays a clip, and the test reads back what was asked.
TEST(RecordingAudioBackend, RecordsWhatAVoiceWasAskedToDo) {
  // Ids start at 1 in a new backend, so the expected lines can name voice 1 outright.
  RecordingAudioBackend audio;
  const VoiceId enemy = audio.CreateVoice(AudioGroup::kSounds);
  audio.SetClip(enemy, "enemy");
  audio.Play(enemy, /*loop=*/true);
  audio.SetPitch(enemy, 1.5f);
  audio.PlayOneShot(enemy, "drop");
  audio.Stop(enemy);
  EXPECT_THAT(Lines(audio.TakeEvents()),
              ElementsAre("create 1 sounds", "clip 1 enemy", "play 1 enemy loop", "pitch 1 1.5",
                          "oneshot 1 drop", "stop 1 enemy"));
  EXPECT_TRUE(audio.TakeEvents().empty()) << "a take empties the log";
}

TEST(RecordingAudioBackend, EventsCarryVoiceClipAndValues) {
  RecordingAudioBackend audio;
  const VoiceId music = audio.CreateVoice(AudioGroup::kMusic);
  audio.SetClip(music, "music");
  // Drops the create and clip events, leaving the play and the volume as events 0 and 1.
  audio.TakeEvents();
  audio.Play(music, true);
  audio.SetVolume(music, 0.25f);
  const auto events = audio.TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::kPlay);
  EXPECT_EQ(events[0].voice, music);
  EXPECT_EQ(events[0].clip, "music");
  EXPECT_TRUE(events[0].loop);
  // The group comes from the voice, as Play is not given one.
  EXPECT_EQ(events[0].group, AudioGroup::kMusic);
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::kVolume);
  EXPECT_FLOAT_EQ(events[1].value, 0.25f);
}

TEST(RecordingAudioBackend, AOneShotClipEndsAfterItsLengthAndALoopDoesNot) {
  RecordingAudioBackend audio;
  const VoiceId hit = audio.CreateVoice(AudioGroup::kSounds);
  const VoiceId hum = audio.CreateVoice(AudioGroup::kSounds);
  audio.SetClip(hit, "hit");  // about a third of a second
  audio.SetClip(hum, "enemy");
  EXPECT_FALSE(audio.IsPlaying(hit)) << "setting a clip does not start it";
  audio.Play(hit, false);
  audio.Play(hum, true);
  audio.Update(0.1);
  EXPECT_TRUE(audio.IsPlaying(hit));
  // Sixty frames add a second to the 0.1 s already run, well past the end of "hit", while the loop
  // goes on.
  for (int frame = 0; frame < 60; ++frame) audio.Update(1.0 / 60.0);
  EXPECT_FALSE(audio.IsPlaying(hit));
  EXPECT_TRUE(audio.IsPlaying(hum));
  audio.Stop(hum);
  EXPECT_FALSE(audio.IsPlaying(hum));
}

// At normal pitch 0.12 s would leave the clip, about a third of a second long, still running, so
// only the pitch can have ended it.
TEST(RecordingAudioBackend, HigherPitchEndsAClipSooner) {
  RecordingAudioBackend audio;
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  audio.SetClip(v, "hit");
  audio.SetPitch(v, 4.0f);
  audio.Play(v, false);
  audio.Update(0.12);  // 0.48 s of clip at pitch 4: past its end
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST(RecordingAudioBackend, PlayRestartsFromTheStart) {
  RecordingAudioBackend audio;
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  audio.SetClip(v, "hit");
  audio.Play(v, false);
  audio.Update(0.3);
  audio.Play(v, false);
  // Without the restart the clip would stand at 0.6 s and be over; with it, it stands at 0.3 s,
  // just short of its end.
  audio.Update(0.3);
  EXPECT_TRUE(audio.IsPlaying(v)) << "the second play began a fresh run of the clip";
}

TEST(RecordingAudioBackend, BadValuesAreIgnoredOrClamped) {
  RecordingAudioBackend audio;
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  audio.TakeEvents();
  // Zero, negative, NaN and infinite pitches are refused outright, not clamped, and leave no
  // event.
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) audio.SetPitch(v, bad);
  EXPECT_FLOAT_EQ(audio.Pitch(v), 1.0f);
  audio.SetVolume(v, NAN);
  EXPECT_FLOAT_EQ(audio.Volume(v), 1.0f);
  audio.SetVolume(v, 3.0f);
  EXPECT_FLOAT_EQ(audio.Volume(v), 1.0f);
  audio.SetVolume(v, -2.0f);
  EXPECT_FLOAT_EQ(audio.Volume(v), 0.0f);
  // NaN left no event, while the clamped volumes are recorded as held: 3 as 1 and -2 as 0. The 1
  // is recorded even though the volume was 1 already.
  EXPECT_THAT(Lines(audio.TakeEvents()), ElementsAre("volume 1 1", "volume 1 0"));
}

TEST(RecordingAudioBackend, CallsOnUnknownOrDestroyedVoicesDoNothing) {
  RecordingAudioBackend audio;
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  audio.DestroyVoice(v);
  audio.TakeEvents();
  // Three sorts of dead id: one destroyed, the reserved kNoVoice, and one never handed out.
  for (VoiceId id : {v, kNoVoice, VoiceId{999}}) {
    audio.SetClip(id, "drop");
    audio.Play(id, false);
    audio.PlayOneShot(id, "drop");
    audio.SetPitch(id, 2.0f);
    audio.Stop(id);
    audio.DestroyVoice(id);
    EXPECT_FALSE(audio.IsPlaying(id));
  }
  EXPECT_TRUE(audio.TakeEvents().empty());
  // Were ids reused, a caller still holding the old one would drive somebody else's voice.
  EXPECT_NE(audio.CreateVoice(AudioGroup::kSounds), v) << "ids are not reused";
}

TEST(RecordingAudioBackend, MutesGroupsSeparately) {
  RecordingAudioBackend audio;
  audio.SetGroupMuted(AudioGroup::kMusic, true);
  EXPECT_TRUE(audio.IsGroupMuted(AudioGroup::kMusic));
  EXPECT_FALSE(audio.IsGroupMuted(AudioGroup::kSounds));
  audio.SetGroupMuted(AudioGroup::kMusic, false);
  audio.SetGroupMuted(AudioGroup::kSounds, true);
  EXPECT_FALSE(audio.IsGroupMuted(AudioGroup::kMusic));
  EXPECT_TRUE(audio.IsGroupMuted(AudioGroup::kSounds));
  // Mute events name the group and no voice, so none has to exist.
  EXPECT_THAT(Lines(audio.TakeEvents()),
              ElementsAre("mute music on", "mute music off", "mute sounds on"));
}

TEST(RecordingAudioBackend, ReportsAnUnknownClipOnceAndStaysSilent) {
  QuietLog log;
  RecordingAudioBackend audio(&log.log);
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  audio.SetClip(v, "kazoo");
  audio.Play(v, false);
  audio.PlayOneShot(v, "kazoo");
  EXPECT_FALSE(audio.IsPlaying(v));
  // The same unknown name is given twice, to SetClip and PlayOneShot, with a Play between them,
  // yet it is logged once.
  EXPECT_THAT(log.lines, ElementsAre("audio: unknown clip \"kazoo\""));
}

// The second argument is the room in the log, here 3 events. The create and four pitches make 5,
// so the two oldest go: the create and pitch 1.1.
TEST(RecordingAudioBackend, KeepsOnlyTheNewestEventsWhenNobodyTakesThem) {
  RecordingAudioBackend audio(nullptr, 3);
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  for (float p : {1.1f, 1.2f, 1.3f, 1.4f}) audio.SetPitch(v, p);
  EXPECT_THAT(Lines(audio.TakeEvents()), ElementsAre("pitch 1 1.2", "pitch 1 1.3", "pitch 1 1.4"));
  EXPECT_EQ(audio.DroppedEvents(), 2u);
}

// The log is a ring: taking it midway and wrapping around again keeps order.
TEST(RecordingAudioBackend, TheLogKeepsItsOrderAcrossTakesAndWraps) {
  // The first take leaves the ring empty but not necessarily back at its first slot, so the five
  // pitches after it must wrap and still come out oldest first.
  RecordingAudioBackend audio(nullptr, 3);
  const VoiceId v = audio.CreateVoice(AudioGroup::kSounds);
  audio.SetPitch(v, 1.1f);
  EXPECT_THAT(Lines(audio.TakeEvents()), ElementsAre("create 1 sounds", "pitch 1 1.1"));
  for (float p : {1.2f, 1.3f, 1.4f, 1.5f, 1.6f}) audio.SetPitch(v, p);
  EXPECT_THAT(Lines(audio.TakeEvents()), ElementsAre("pitch 1 1.4", "pitch 1 1.5", "pitch 1 1.6"));
  // A name too long for the room set aside in a slot must still come back whole, not cut short.
  audio.PlayOneShot(v, "a_clip_name_longer_than_the_room_kept_for_it");
  const auto events = audio.TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].clip, "a_clip_name_longer_than_the_room_kept_for_it");
}

TEST(CreateAudioBackend, HeadlessRecords) {
  QuietLog log;
  auto audio = CreateAudioBackend(/*headless=*/true, log.log);
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->HasDevice());
  // The voice is created first, as it is Play's argument, so the two events are the create and the
  // play. A play with no clip set is still recorded.
  audio->Play(audio->CreateVoice(AudioGroup::kMusic), true);
  EXPECT_EQ(audio->TakeEvents().size(), 2u);
  // Running without a device is what headless asked for, so nothing is logged, unlike the fallback
  // when no device opens.
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace fw
