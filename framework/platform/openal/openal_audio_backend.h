// Sound through OpenAL Soft. Clips are synthesised once and cached as buffers
// by name. Without a device it stays silent, says so once in the debug log,
// and every call is a harmless no-op. OpenAL has one current context per
// process, so keep one backend alive at a time.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/audio/audio_backend.h"
#include "framework/audio/clip_data.h"

namespace fw {

class DebugLog;

class OpenAlAudioBackend final : public AudioBackend {
 public:
  /// Opens the default device; the log must outlive the backend.
  explicit OpenAlAudioBackend(DebugLog& log, int sampleRate = 44100);
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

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
  bool HasDevice() const override { return context_ != nullptr; }
  std::vector<AudioEvent> TakeEvents() override { return {}; }

  /// One-shots allowed per voice at once; the oldest is cut when one more starts.
  static constexpr std::size_t kMaxOneShotsPerVoice = 8;
  /// When a loop (the music above all: at 44.1 kHz the longest tune takes a
  /// quarter of a second to synthesise) is made, once a voice asks for it.
  enum class LoopMaking {
    kAtOnce,          ///< in the call that asks for it
    kInALaterUpdate,  ///< in a later Update (never the first, one clip per Update): no threads needed
    kOnThreads,       ///< on a thread of its own, started by a later Update (never the first) and
                      ///< taken up by the first Update after it is ready
  };
  /// Made later, a loop's voices count as playing meanwhile and start once it
  /// is made, so the first frame does not wait for it; on threads, no frame
  /// does. A backend being destroyed waits for the loops still being made.
  void SetLoopMaking(LoopMaking how) { loopMaking_ = how; }

  /// Buffers made so far (for tests: clips are cached by name).
  std::size_t CachedBuffers() const { return buffers_.size(); }
  /// Loops being made on threads now (for tests).
  std::size_t LoopsBeingMadeAside() const { return making_.size(); }

 private:
  struct Voice {
    AudioGroup group = AudioGroup::kSounds;
    unsigned source = 0;  ///< AL source name; 0 if none could be made
    unsigned buffer = 0;  ///< AL buffer of its clip; 0 = silent
    std::string clip{};
    float pitch = 1.0f;
    float volume = 1.0f;
    std::vector<unsigned> oneShots{};  ///< AL sources playing one-shots, oldest first
    bool waiting = false;              ///< asked to play before its deferred clip was made
    bool loop = false;
  };

  Voice* Find(VoiceId voice);
  unsigned Buffer(std::string_view clip);  ///< 0 for an unknown clip
  float Gain(const Voice& voice) const;
  void ApplyGain(const Voice& voice);
  void FreeOneShot(unsigned source);
  void CheckError(const char* what);
  unsigned Upload(std::string_view clip, const ClipData& data);  ///< 0 for an empty clip
  void MakeOneDeferredClip();
  void StartMakingAside();  ///< a thread for each loop in toMakeAside_
  unsigned MakeNow(std::string_view clip);
  void TakeClipsMadeAside();
  void AttachMadeClip(const std::string& clip, unsigned buffer);  ///< to the voices waiting for it

  DebugLog& log_;
  int sampleRate_;
  void* device_ = nullptr;   ///< ALCdevice*, kept opaque so no AL header leaks
  void* context_ = nullptr;  ///< ALCcontext*
  VoiceId next_ = 1;
  std::map<VoiceId, Voice> voices_;
  std::map<std::string, unsigned, std::less<>> buffers_;
  std::set<std::string, std::less<>> reported_;
  bool mutedMusic_ = false;
  bool mutedSounds_ = false;
  LoopMaking loopMaking_ = LoopMaking::kAtOnce;
  std::uint64_t updates_ = 0;
  std::set<std::string, std::less<>> deferred_;  ///< loops asked for, not made yet
  std::vector<std::string> toMakeAside_;  ///< loops to make aside once the first frame is shown
  std::map<std::string, std::future<ClipData>, std::less<>> making_;  ///< loops being made aside
};

}  // namespace fw
