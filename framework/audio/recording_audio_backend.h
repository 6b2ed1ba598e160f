// A backend with no device: it keeps each voice's state, times clips by their
// synthesised length, and records every call for tests and the headless trace.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/audio/audio_backend.h"

namespace fw {

class DebugLog;

class RecordingAudioBackend final : public AudioBackend {
 public:
  /// log: where unknown clip names are reported (may be null).
  /// maxEvents: the oldest events are dropped past this, so an untaken log
  /// stays bounded. The log's room is allocated here, so recording allocates nothing.
  explicit RecordingAudioBackend(DebugLog* log = nullptr, std::size_t maxEvents = 4096);

  VoiceId CreateVoice(AudioGroup group) override;
  void DestroyVoice(VoiceId voice) override;
  void SetClip(VoiceId voice, std::string_view clip) override;
  void Play(VoiceId voice, bool loop) override;
  void Stop(VoiceId voice) override;
  void PlayOneShot(VoiceId voice, std::string_view clip) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetGroupMuted(AudioGroup group, bool muted) override;
  bool IsGroupMuted(AudioGroup group) const override;
  void Update(double realSeconds) override;
  bool HasDevice() const override { return false; }
  std::vector<AudioEvent> TakeEvents() override;

  float Pitch(VoiceId voice) const;   ///< 0 for an unknown voice
  float Volume(VoiceId voice) const;  ///< 0 for an unknown voice
  std::size_t DroppedEvents() const { return dropped_; }

 private:
  struct Voice {
    AudioGroup group = AudioGroup::kSounds;
    std::string clip{};
    float pitch = 1.0f;
    float volume = 1.0f;
    bool playing = false;
    bool loop = false;
    double remaining = 0.0;  ///< seconds of clip left at pitch 1
    bool alive = true;
  };

  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  double ClipSeconds(std::string_view clip);
  void ReportIfUnknown(std::string_view clip);
  static bool Known(std::string_view clip);
  void Record(AudioEvent::Kind kind, VoiceId voice, std::string_view clip, bool loop, float value, AudioGroup group);

  DebugLog* log_;
  std::size_t maxEvents_;
  std::size_t dropped_ = 0;
  VoiceId next_ = 1;
  // Voice ids count up from 1 and are never reused: the voice of id n is
  // voices_[n - 1]. Room for kVoiceRoom voices and kClipRoom clip lengths is
  // taken up front, so a match's voices and first plays allocate nothing.
  std::vector<Voice> voices_;
  std::vector<std::pair<std::string, double>> clipSeconds_;
  std::set<std::string, std::less<>> reportedUnknown_;
  bool mutedMusic_ = false;
  bool mutedSounds_ = false;
  std::vector<AudioEvent> events_;  // a ring of maxEvents_ slots
  std::size_t first_ = 0;           // the oldest event's slot
  std::size_t count_ = 0;           // events kept
};

}  // namespace fw
