// A sound source on a scene object: its own clip, played from the start or
// stopped, clips played once over it, and a pitch. With no audio backend in
// the engine it stays silent.
#pragma once

#include <string>

#include "framework/audio/audio_backend.h"
#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class AudioSource : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override;

  /// Plays the own clip from its start.
  void Play();
  /// Creates the voice and sets the clip now rather than on the first play
  /// (a scene load does this for every source); calling it again does nothing.
  void PrepareVoice() { Voice(); }
  void Stop();
  /// Plays a clip once over whatever sounds now.
  void PlayOneShot(const ClipRef& clip);
  void SetPitch(float pitch);
  float pitch() const { return pitch_; }
  bool isPlaying() const;
  const ClipRef& clip() const { return clip_; }
  void SetClip(const ClipRef& clip);
  /// While time stands still a looping source is held silent, keeping its
  /// place, and sounds again at its own volume once time runs.
  void SetHeldByStoppedTime(bool held);
  bool loops() const { return loop_; }

  void OnActivated() override;
  void OnDeactivated() override;
  void OnDetaching() override;

 private:
  VoiceId Voice();

  ClipRef clip_;
  bool loop_ = false;
  bool playOnActivate_ = false;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  std::string group_ = "sounds";  // "sounds" or "music"
  VoiceId voice_ = kNoVoice;
  bool held_ = false;
  AudioBackend* backend_ = nullptr;
};

}  // namespace fw
