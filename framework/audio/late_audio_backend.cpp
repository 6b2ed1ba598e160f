/*
 * Hands out voice ids of its own and keeps one record per voice, so callers can hold the same id
 * before and after the device opens. Each voice call looks the id up first and does nothing for
 * one it does not know. While real_ is null the calls only change the records and the mute flags;
 * once it is set they are passed on under the voice's real id, and the records are no longer
 * updated. Update counts towards the opening, and OpenNow replays what was kept into the new
 * backend.
 */
#include "framework/audio/late_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace fw {

LateAudioBackend::LateAudioBackend(Open open, int openAtUpdate) : open_(std::move(open)), openAtUpdate_(openAtUpdate) {}

// The pointer leads into voices_ and stays good until that voice is erased, since a map does not
// move its entries.
LateAudioBackend::Voice* LateAudioBackend::Find(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

VoiceId LateAudioBackend::CreateVoice(AudioGroup group) {
  const VoiceId id = next_++;
  Voice& v = voices_[id];
  v.group = group;
  if (real_) v.real = real_->CreateVoice(group);
  return id;
}

void LateAudioBackend::DestroyVoice(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  // The real voice goes first: v points into the entry that the erase below frees.
  if (real_) real_->DestroyVoice(v->real);
  voices_.erase(voice);
}

void LateAudioBackend::SetClip(VoiceId voice, std::string_view clip) {
  Voice* v = Find(voice);
  if (!v) return;
  if (real_) return real_->SetClip(v->real, clip);
  v->clip = std::string(clip);
  v->looping = false;  // a new clip stops what the voice played
}

void LateAudioBackend::Play(VoiceId voice, bool loop) {
  Voice* v = Find(voice);
  if (!v) return;
  if (real_) return real_->Play(v->real, loop);
  // A single play also clears an earlier loop, so the voice will not start when the device opens.
  v->looping = loop && !v->clip.empty();
}

void LateAudioBackend::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  if (real_) return real_->Stop(v->real);
  v->looping = false;
}

void LateAudioBackend::PlayOneShot(VoiceId voice, std::string_view clip) {
  Voice* v = Find(voice);
  if (v && real_) real_->PlayOneShot(v->real, clip);
}

void LateAudioBackend::SetPitch(VoiceId voice, float pitch) {
  Voice* v = Find(voice);
  if (!v) return;
  if (real_) return real_->SetPitch(v->real, pitch);
  // A NaN, infinite, zero or negative pitch leaves the last good one in place for the replay.
  if (std::isfinite(pitch) && pitch > 0.0f) v->pitch = pitch;
}

void LateAudioBackend::SetVolume(VoiceId voice, float volume) {
  Voice* v = Find(voice);
  if (!v) return;
  if (real_) return real_->SetVolume(v->real, volume);
  if (std::isfinite(volume)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool LateAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return real_ ? real_->IsPlaying(it->second.real) : it->second.looping;
}

void LateAudioBackend::SetGroupMuted(AudioGroup group, bool muted) {
  if (real_) return real_->SetGroupMuted(group, muted);
  (group == AudioGroup::kMusic ? mutedMusic_ : mutedSounds_) = muted;
}

bool LateAudioBackend::IsGroupMuted(AudioGroup group) const {
  if (real_) return real_->IsGroupMuted(group);
  return group == AudioGroup::kMusic ? mutedMusic_ : mutedSounds_;
}

// The order matters: mutes come before any voice can sound, and the clip, pitch and volume are set
// before Play starts the loop.
void LateAudioBackend::OpenNow() {
  real_ = open_();
  real_->SetGroupMuted(AudioGroup::kMusic, mutedMusic_);
  real_->SetGroupMuted(AudioGroup::kSounds, mutedSounds_);
  for (auto& [id, v] : voices_) {
    v.real = real_->CreateVoice(v.group);
    if (!v.clip.empty()) real_->SetClip(v.real, v.clip);
    real_->SetPitch(v.real, v.pitch);
    real_->SetVolume(v.real, v.volume);
    if (v.looping) real_->Play(v.real, true);
  }
}

void LateAudioBackend::Update(double realSeconds) {
  // With openAtUpdate_ at 3, two updates only count; the third opens the device and passes its own
  // realSeconds on below.
  if (!real_ && ++updates_ >= openAtUpdate_) OpenNow();
  if (real_) real_->Update(realSeconds);
}

}  // namespace fw
