// Sound sources ("voices") behind one small interface: OpenAL for the game,
// a recording backend for headless runs and tests. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// A voice's id; 0 is never a valid voice, so it can mean "none".
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

/// The two groups a player can mute separately.
enum class AudioGroup { kMusic, kSounds };

/// One call made on a backend, as the recording backend keeps it.
struct AudioEvent {
  enum class Kind { kCreate, kDestroy, kSetClip, kPlay, kStop, kOneShot, kPitch, kVolume, kMute };
  Kind kind = Kind::kPlay;
  VoiceId voice = kNoVoice;  ///< kNoVoice for kMute
  std::string clip;          ///< the voice's clip at the time (kOneShot: the one-shot clip)
  bool loop = false;         ///< kPlay: looping
  float value = 0.0f;        ///< kPitch: pitch; kVolume: volume; kMute: 1 muted, 0 not
  AudioGroup group = AudioGroup::kSounds;

  /// A compact line such as "play 3 music loop", for assertions and traces.
  std::string ToString() const;
  bool operator==(const AudioEvent&) const = default;
};

std::string_view ToString(AudioEvent::Kind kind);
std::string_view ToString(AudioGroup group);

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// A new voice in a group, with no clip, pitch 1 and volume 1.
  virtual VoiceId CreateVoice(AudioGroup group) = 0;
  /// Stops and frees it; later calls with this id do nothing.
  virtual void DestroyVoice(VoiceId voice) = 0;
  /// The clip a voice plays, by synthesiser name; stops what it played. An unknown name leaves it silent (logged once).
  virtual void SetClip(VoiceId voice, std::string_view clip) = 0;
  /// Plays the voice's own clip from its start, replacing what it played.
  virtual void Play(VoiceId voice, bool loop = false) = 0;
  /// Stops the voice's own clip and its one-shots.
  virtual void Stop(VoiceId voice) = 0;
  /// Plays a clip once on the voice (its pitch, volume and group) over whatever it plays now.
  virtual void PlayOneShot(VoiceId voice, std::string_view clip) = 0;
  /// 1 = the clip's own pitch; also speeds it up. Not finite or <= 0 is ignored.
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  /// Linear gain, clamped to 0..1; not finite is ignored.
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  /// True while the voice's own clip sounds (a muted voice still counts as playing).
  virtual bool IsPlaying(VoiceId voice) const = 0;

  /// Mutes or unmutes every voice of a group, those made later too.
  virtual void SetGroupMuted(AudioGroup group, bool muted) = 0;
  virtual bool IsGroupMuted(AudioGroup group) const = 0;

  /// Once per frame with the real frame time in seconds: frees finished one-shots
  /// (and, for the recording backend, advances its clock).
  virtual void Update(double realSeconds) = 0;
  /// False when no sound reaches a device (the recording backend, or OpenAL without one).
  virtual bool HasDevice() const = 0;
  /// The calls recorded since the last take; only the recording backend records.
  virtual std::vector<AudioEvent> TakeEvents() = 0;
};

}  // namespace fw
