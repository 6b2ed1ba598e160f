#include "framework/audio/recording_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/audio/synthesizer.h"
#include "framework/runtime/debug_log.h"

namespace fw {

namespace {
// Room kept in each slot of the log for a clip's name, so recording a name
// this long or shorter never allocates.
constexpr std::size_t kClipNameRoom = 32;
constexpr std::size_t kVoiceRoom = 256;
constexpr std::size_t kClipRoom = 32;
}  // namespace

RecordingAudioBackend::RecordingAudioBackend(DebugLog* log, std::size_t maxEvents)
    : log_(log), maxEvents_(std::max<std::size_t>(maxEvents, 1)), events_(maxEvents_) {
  for (AudioEvent& slot : events_) slot.clip.reserve(kClipNameRoom);
  voices_.reserve(kVoiceRoom);
  clipSeconds_.reserve(kClipRoom);
}

RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) {
  return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) const {
  if (voice == kNoVoice || voice > voices_.size()) return nullptr;
  const Voice& v = voices_[voice - 1];
  return v.alive ? &v : nullptr;
}

void RecordingAudioBackend::Record(AudioEvent::Kind kind, VoiceId voice, std::string_view clip, bool loop, float value,
                                   AudioGroup group) {
  // A ring allocated up front: a slot is overwritten in place, its string keeping its room.
  std::size_t slot;
  if (count_ < maxEvents_) {
    slot = (first_ + count_++) % maxEvents_;
  } else {
    slot = first_;
    first_ = (first_ + 1) % maxEvents_;
    ++dropped_;
  }
  AudioEvent& e = events_[slot];
  e.kind = kind;
  e.voice = voice;
  e.clip.assign(clip);
  e.loop = loop;
  e.value = value;
  e.group = group;
}

bool RecordingAudioBackend::Known(std::string_view clip) {
  for (std::string_view known : SynthesizedClipNames())
    if (known == clip) return true;
  return false;
}

void RecordingAudioBackend::ReportIfUnknown(std::string_view clip) {
  if (clip.empty() || Known(clip)) return;
  if (reportedUnknown_.emplace(clip).second && log_) log_->Write("audio: unknown clip \"" + std::string(clip) + "\"");
}

double RecordingAudioBackend::ClipSeconds(std::string_view clip) {
  if (clip.empty()) return 0.0;  // no clip set yet: silent, nothing to report
  for (const auto& [name, seconds] : clipSeconds_)
    if (name == clip) return seconds;
  // Worked out from the clip's description at the lowest rate the
  // synthesiser renders: the same length a render gives, without rendering.
  ReportIfUnknown(clip);
  clipSeconds_.emplace_back(std::string(clip), SynthesizedClipSeconds(clip, kMinSynthRate));
  return clipSeconds_.back().second;
}

VoiceId RecordingAudioBackend::CreateVoice(AudioGroup group) {
  const VoiceId id = next_++;
  voices_.push_back(Voice{group});
  Record(AudioEvent::Kind::kCreate, id, {}, false, 0.0f, group);
  return id;
}

void RecordingAudioBackend::DestroyVoice(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  Record(AudioEvent::Kind::kDestroy, voice, v->clip, false, 0.0f, v->group);
  *v = Voice{};
  v->alive = false;
}

void RecordingAudioBackend::SetClip(VoiceId voice, std::string_view clip) {
  Voice* v = Find(voice);
  if (!v) return;
  v->clip.assign(clip);
  v->playing = false;
  ReportIfUnknown(clip);  // now, where the scene set it
  // Measured now, at the load, so a first play mid-match allocates nothing.
  ClipSeconds(clip);
  Record(AudioEvent::Kind::kSetClip, voice, v->clip, false, 0.0f, v->group);
}

void RecordingAudioBackend::Play(VoiceId voice, bool loop) {
  Voice* v = Find(voice);
  if (!v) return;
  v->loop = loop;
  if (loop && Known(v->clip)) {
    v->playing = true;  // a known clip has a length, and a looping voice never runs out of it
    return Record(AudioEvent::Kind::kPlay, voice, v->clip, loop, 0.0f, v->group);
  }
  const double seconds = ClipSeconds(v->clip);
  v->remaining = seconds;
  v->playing = seconds > 0.0;
  Record(AudioEvent::Kind::kPlay, voice, v->clip, loop, 0.0f, v->group);
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  v->playing = false;
  Record(AudioEvent::Kind::kStop, voice, v->clip, false, 0.0f, v->group);
}

void RecordingAudioBackend::PlayOneShot(VoiceId voice, std::string_view clip) {
  Voice* v = Find(voice);
  if (!v) return;
  ReportIfUnknown(clip);  // a one-shot's length is never needed: nothing is rendered
  Record(AudioEvent::Kind::kOneShot, voice, clip, false, 0.0f, v->group);
}

void RecordingAudioBackend::SetPitch(VoiceId voice, float pitch) {
  Voice* v = Find(voice);
  if (!v || !std::isfinite(pitch) || pitch <= 0.0f) return;
  v->pitch = pitch;
  Record(AudioEvent::Kind::kPitch, voice, v->clip, false, pitch, v->group);
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  Voice* v = Find(voice);
  if (!v || !std::isfinite(volume)) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  Record(AudioEvent::Kind::kVolume, voice, v->clip, false, v->volume, v->group);
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->playing;
}

void RecordingAudioBackend::SetGroupMuted(AudioGroup group, bool muted) {
  (group == AudioGroup::kMusic ? mutedMusic_ : mutedSounds_) = muted;
  Record(AudioEvent::Kind::kMute, kNoVoice, {}, false, muted ? 1.0f : 0.0f, group);
}

bool RecordingAudioBackend::IsGroupMuted(AudioGroup group) const {
  return group == AudioGroup::kMusic ? mutedMusic_ : mutedSounds_;
}

void RecordingAudioBackend::Update(double realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds <= 0.0) return;
  for (Voice& v : voices_) {
    if (!v.alive || !v.playing || v.loop) continue;
    v.remaining -= realSeconds * v.pitch;
    if (v.remaining <= 0.0) v.playing = false;
  }
}

std::vector<AudioEvent> RecordingAudioBackend::TakeEvents() {
  std::vector<AudioEvent> out;
  out.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) out.push_back(events_[(first_ + i) % maxEvents_]);
  first_ = count_ = 0;
  return out;
}

float RecordingAudioBackend::Pitch(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->pitch : 0.0f;
}

float RecordingAudioBackend::Volume(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

}  // namespace fw
