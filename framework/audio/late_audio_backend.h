// A backend whose device opens a few frames after the game starts, so the
// first frame does not wait for it (a browser's audio context takes a tenth
// of a second or more to make, and cannot sound before the player's first
// tap anyway). Until it opens, each voice's state is kept: its clip, pitch,
// volume, the groups' mutes and the loops asked for (they count as playing
// and start when the device opens). A one-shot or a single play asked for
// before then is dropped, as a device that is not there yet would miss it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/audio/audio_backend.h"

namespace fw {

class LateAudioBackend final : public AudioBackend {
 public:
  using Open = std::function<std::unique_ptr<AudioBackend>()>;
  /// `open` makes the real backend in the `openAtUpdate`-th Update (counting from 1).
  LateAudioBackend(Open open, int openAtUpdate);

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
  /// Before the device opens: whether one is expected (the game plays as if it were there).
  bool HasDevice() const override { return real_ ? real_->HasDevice() : true; }
  std::vector<AudioEvent> TakeEvents() override { return real_ ? real_->TakeEvents() : std::vector<AudioEvent>{}; }

  bool opened() const { return real_ != nullptr; }

 private:
  struct Voice {
    AudioGroup group = AudioGroup::kSounds;
    VoiceId real = kNoVoice;  // once the device is open
    std::string clip{};
    float pitch = 1.0f;
    float volume = 1.0f;
    bool looping = false;  // asked to loop before the device opened
  };

  Voice* Find(VoiceId voice);
  void OpenNow();

  Open open_;
  int openAtUpdate_;
  int updates_ = 0;
  std::unique_ptr<AudioBackend> real_;
  VoiceId next_ = 1;
  std::map<VoiceId, Voice> voices_;
  bool mutedMusic_ = false;
  bool mutedSounds_ = false;
};

}  // namespace fw
