/*
 * Plays a scene object's sounds through one backend voice, made the first time it is needed.
 * Settings live in the fields, so they can change before the voice exists; Voice() copies them to
 * the backend when it creates one, and later setters update both. Detaching destroys the voice.
 */
#include "framework/audio/audio_source.h"

#include "framework/runtime/engine.h"

namespace fw {

void AudioSource::Describe(FieldVisitor& f) {
  f.Field("clip", clip_);
  f.Field("loop", loop_);
  f.Field("playOnActivate", playOnActivate_);
  f.Field("pitch", pitch_);
  f.Field("volume", volume_);
  f.Field("group", group_);
}

VoiceId AudioSource::Voice() {
  if (voice_ != kNoVoice) return voice_;
  if (!engine().hasAudio()) return kNoVoice;
  backend_ = &engine().audio();
  // The group is passed only at creation; any text other than "music" gives the sounds group.
  voice_ = backend_->CreateVoice(group_ == "music" ? AudioGroup::kMusic : AudioGroup::kSounds);
  if (!clip_.empty()) backend_->SetClip(voice_, clip_.name);
  backend_->SetPitch(voice_, pitch_);
  // A looping source first voiced while time stands still must start silent, because
  // SetHeldByStoppedTime had no voice to quieten.
  backend_->SetVolume(voice_, held_ && loop_ ? 0.0f : volume_);
  return voice_;
}

void AudioSource::Play() {
  if (VoiceId v = Voice()) backend_->Play(v, loop_);
}

void AudioSource::Stop() {
  if (VoiceId v = Voice()) backend_->Stop(v);
}

void AudioSource::PlayOneShot(const ClipRef& clip) {
  if (clip.empty()) return;
  if (VoiceId v = Voice()) backend_->PlayOneShot(v, clip.name);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
  if (voice_ != kNoVoice) backend_->SetPitch(voice_, pitch);
}

bool AudioSource::isPlaying() const { return voice_ != kNoVoice && backend_->IsPlaying(voice_); }

void AudioSource::SetClip(const ClipRef& clip) {
  clip_ = clip;
  if (voice_ != kNoVoice) backend_->SetClip(voice_, clip_.name);
}

void AudioSource::SetHeldByStoppedTime(bool held) {
  if (held_ == held) return;
  held_ = held;
  // One-time sounds keep their volume; volume_ itself is untouched, so release can restore it.
  if (voice_ != kNoVoice && loop_) backend_->SetVolume(voice_, held ? 0.0f : volume_);
}

void AudioSource::OnActivated() {
  if (playOnActivate_) Play();
}

void AudioSource::OnDeactivated() {
  // A source on an inactive object falls silent, as a muted speaker would.
  if (voice_ != kNoVoice) backend_->Stop(voice_);
}

void AudioSource::OnDetaching() {
  if (voice_ != kNoVoice) backend_->DestroyVoice(voice_);
  // Clearing the id keeps later calls off the destroyed voice.
  voice_ = kNoVoice;
}

}  // namespace fw
