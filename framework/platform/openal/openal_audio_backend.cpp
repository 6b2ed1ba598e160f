/*
 * Plays synthesized clips through OpenAL, each voice having one source for its main clip and extra
 * sources for one-shots. Buffer makes a clip on first request and caches it in buffers_, or puts a
 * looping one in deferred_ and returns 0, the mark for no buffer. Update later makes such loops,
 * on this thread or on others, and AttachMadeClip hands the result to the voices waiting for it.
 * Worker threads only synthesize; the OpenAL calls and the shared maps stay on the caller's
 * thread. A null context_ means no device: voices still keep their state but play nothing.
 */
#include "framework/platform/openal/openal_audio_backend.h"

#include <AL/al.h>   // sources, buffers
#include <AL/alc.h>  // device and context
#include <algorithm>
#include <chrono>
#include <cmath>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "framework/audio/synthesizer.h"
#include "framework/runtime/debug_log.h"

namespace fw {
namespace {

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// A loop made aside gives way to the frames: on a busy or single CPU the
// main thread, which draws them, goes first and the music comes a little later.
void GiveWayToTheFrames() {
#if defined(__linux__)
  // Linux keeps a nice value per thread, so passing the thread id lowers the priority of this
  // worker alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace

OpenAlAudioBackend::OpenAlAudioBackend(DebugLog& log, int sampleRate)
    : log_(log), sampleRate_(std::clamp(sampleRate, kMinSynthRate, kMaxSynthRate)) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log_.Write("audio: no sound device could be opened; the game runs silent");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log_.Write("audio: the sound device could not be set up; the game runs silent");
    return;
  }
  device_ = device;
  context_ = context;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  if (!context_) return;
  for (auto& [id, voice] : voices_) {
    for (unsigned s : voice.oneShots) FreeOneShot(s);
    if (voice.source) {
      alSourceStop(voice.source);
      alDeleteSources(1, &voice.source);
    }
  }
  // Comes after the sources: OpenAL refuses to delete a buffer that is still attached to one.
  for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(AsContext(context_));
  alcCloseDevice(AsDevice(device_));
}

void OpenAlAudioBackend::CheckError(const char* what) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return;
  // reported_ also holds clip names, so the prefix keeps the two kinds of key apart; each place is
  // logged once however often it fails.
  std::string key = std::string("error:") + what;
  if (reported_.insert(key).second)
    log_.Write(std::string("audio: OpenAL error ") + std::to_string(error) + " in " + what);
}

OpenAlAudioBackend::Voice* OpenAlAudioBackend::Find(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

unsigned OpenAlAudioBackend::Buffer(std::string_view clip) {
  if (clip.empty()) return 0;
  if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
  if (reported_.count(clip)) return 0;  // known to be unknown
  if (context_ && loopMaking_ != LoopMaking::kAtOnce && SynthesizedClipLoops(clip)) {
    // A name enters toMakeAside_ only when it is new in deferred_, so two voices asking for the
    // same loop start one job.
    if (deferred_.emplace(clip).second && loopMaking_ == LoopMaking::kOnThreads) toMakeAside_.emplace_back(clip);
    return 0;
  }
  return MakeNow(clip);
}

unsigned OpenAlAudioBackend::MakeNow(std::string_view clip) { return Upload(clip, SynthesizeClip(clip, sampleRate_)); }

unsigned OpenAlAudioBackend::Upload(std::string_view clip, const ClipData& data) {
  if (data.Empty()) {
    reported_.insert(std::string(clip));
    log_.Write("audio: unknown clip \"" + std::string(clip) + "\"");
    return 0;
  }
  if (!context_) return 0;
  ALuint buffer = 0;
  // Clears any older error, so the check below speaks for these two calls only.
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, data.samples.data(),
               static_cast<ALsizei>(data.samples.size() * sizeof(std::int16_t)), data.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    // Buffer returns 0 for names in reported_, so a failed clip is neither synthesized nor logged
    // again.
    reported_.insert(std::string(clip));
    log_.Write("audio: could not load clip \"" + std::string(clip) + "\" into OpenAL");
    return 0;
  }
  buffers_.emplace(std::string(clip), buffer);
  return buffer;
}

float OpenAlAudioBackend::Gain(const Voice& voice) const {
  // Muting leaves the stored volume alone: a voice at 0.6 gets gain 0 while muted and 0.6 again
  // afterwards.
  return IsGroupMuted(voice.group) ? 0.0f : voice.volume;
}

void OpenAlAudioBackend::ApplyGain(const Voice& voice) {
  if (!context_) return;
  const float gain = Gain(voice);
  if (voice.source) alSourcef(voice.source, AL_GAIN, gain);
  for (unsigned s : voice.oneShots) alSourcef(s, AL_GAIN, gain);
}

void OpenAlAudioBackend::FreeOneShot(unsigned source) {
  alSourceStop(source);
  alDeleteSources(1, &source);
}

VoiceId OpenAlAudioBackend::CreateVoice(AudioGroup group) {
  const VoiceId id = next_++;
  Voice voice{group};
  if (context_) {
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
      // The voice is kept with source 0, so its id stays valid and its settings are still stored;
      // Play does nothing for it.
      voice.source = 0;
      if (reported_.insert("error:sources").second)
        log_.Write("audio: out of OpenAL sources; some voices stay silent");
    } else {
      // Sounds of a 2D game: no distance falloff, always at the listener.
      alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
      ApplyGain(voice);
    }
  }
  voices_.emplace(id, std::move(voice));
  return id;
}

void OpenAlAudioBackend::DestroyVoice(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice) return;
  if (context_) {
    for (unsigned s : voice->oneShots) FreeOneShot(s);
    if (voice->source) {
      alSourceStop(voice->source);
      alDeleteSources(1, &voice->source);
    }
  }
  voices_.erase(id);
}

void OpenAlAudioBackend::SetClip(VoiceId id, std::string_view clip) {
  Voice* voice = Find(id);
  if (!voice) return;
  voice->clip = std::string(clip);
  voice->buffer = Buffer(clip);
  // A Play still pending for the previous clip does not carry over; the caller has to play again.
  voice->waiting = false;
  if (context_ && voice->source) {
    // The buffer of a playing source cannot be changed, so it is stopped first.
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(voice->buffer));
    CheckError("SetClip");
  }
}

void OpenAlAudioBackend::Play(VoiceId id, bool loop) {
  Voice* voice = Find(id);
  if (!voice || !context_ || !voice->source) return;
  // A loop not made yet is remembered with its loop flag, and AttachMadeClip starts it; a clip
  // that failed is not in deferred_, so nothing waits for it.
  voice->waiting = !voice->buffer && deferred_.count(voice->clip);
  voice->loop = loop;
  if (!voice->buffer) return;
  alSourceStop(voice->source);  // rewinds, so play starts from the clip's start
  alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(voice->source);
  CheckError("Play");
}

void OpenAlAudioBackend::Stop(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice || !context_) return;
  voice->waiting = false;
  if (voice->source) alSourceStop(voice->source);
  for (unsigned s : voice->oneShots) FreeOneShot(s);
  voice->oneShots.clear();
}

void OpenAlAudioBackend::PlayOneShot(VoiceId id, std::string_view clip) {
  Voice* voice = Find(id);
  if (!voice) return;
  const unsigned buffer = Buffer(clip);
  if (!context_ || !buffer) return;
  if (voice->oneShots.size() >= kMaxOneShotsPerVoice) {
    // New sources go to the back, so the front is the oldest one-shot; it is cut off to make room.
    FreeOneShot(voice->oneShots.front());
    voice->oneShots.erase(voice->oneShots.begin());
  }
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    if (reported_.insert("error:sources").second)
      log_.Write("audio: out of OpenAL sources; some voices stay silent");
    return;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  // Pitch is fixed at the start: SetPitch later changes only the voice's main source, while volume
  // and mute changes reach running one-shots too.
  alSourcef(source, AL_PITCH, voice->pitch);
  alSourcef(source, AL_GAIN, Gain(*voice));
  alSourcePlay(source);
  CheckError("PlayOneShot");
  voice->oneShots.push_back(source);
}

void OpenAlAudioBackend::SetPitch(VoiceId id, float pitch) {
  Voice* voice = Find(id);
  if (!voice || !std::isfinite(pitch) || pitch <= 0.0f) return;
  voice->pitch = pitch;
  if (context_ && voice->source) alSourcef(voice->source, AL_PITCH, pitch);
}

void OpenAlAudioBackend::SetVolume(VoiceId id, float volume) {
  Voice* voice = Find(id);
  if (!voice || !std::isfinite(volume)) return;
  voice->volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyGain(*voice);
}

bool OpenAlAudioBackend::IsPlaying(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end() || !context_ || !it->second.source) return false;
  // A loop still being made counts as playing from the moment Play was called; one-shots are not
  // looked at.
  if (it->second.waiting) return true;
  ALint state = AL_STOPPED;
  alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlAudioBackend::SetGroupMuted(AudioGroup group, bool muted) {
  (group == AudioGroup::kMusic ? mutedMusic_ : mutedSounds_) = muted;
  for (auto& [id, voice] : voices_)
    if (voice.group == group) ApplyGain(voice);
}

bool OpenAlAudioBackend::IsGroupMuted(AudioGroup group) const {
  return group == AudioGroup::kMusic ? mutedMusic_ : mutedSounds_;
}

void OpenAlAudioBackend::MakeOneDeferredClip() {
  const std::string clip = *deferred_.begin();
  const unsigned buffer = MakeNow(clip);
  // Goes before AttachMadeClip: if making failed, its Play call would still find the name here and
  // set the voice waiting for good.
  deferred_.erase(deferred_.begin());
  AttachMadeClip(clip, buffer);
}

void OpenAlAudioBackend::StartMakingAside() {
  for (std::string& clip : toMakeAside_) {
    // The task gets copies of the name and rate, so it touches no member while this thread goes on
    // using them.
    auto made = std::async(std::launch::async, [name = clip, rate = sampleRate_] {
      GiveWayToTheFrames();
      return SynthesizeClip(name, rate);
    });
    making_.emplace(std::move(clip), std::move(made));
  }
  toMakeAside_.clear();
}

void OpenAlAudioBackend::TakeClipsMadeAside() {
  for (auto it = making_.begin(); it != making_.end();) {
    // A zero wait only asks whether the result is there, so unfinished work does not hold up the
    // frame.
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    const std::string clip = it->first;
    ClipData data;
    try {
      data = it->second.get();
    } catch (const std::exception& e) {  // out of memory on its thread: the loop stays silent
      log_.Write("audio: could not make clip \"" + clip + "\": " + e.what());
      reported_.insert(clip);
    }
    // After an exception data is empty, and Upload would log the clip as unknown on top of it.
    const unsigned buffer = data.Empty() ? 0 : Upload(clip, data);
    it = making_.erase(it);
    deferred_.erase(clip);
    AttachMadeClip(clip, buffer);
  }
}

void OpenAlAudioBackend::AttachMadeClip(const std::string& clip, unsigned buffer) {
  for (auto& [id, voice] : voices_) {
    if (voice.clip != clip || voice.buffer) continue;
    voice.buffer = buffer;
    if (voice.source) alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    if (voice.waiting) {
      voice.waiting = false;
      Play(id, voice.loop);
    }
  }
  CheckError("deferred clip");
}

void OpenAlAudioBackend::Update(double) {
  if (!context_) return;
  // Nothing is made before the first frame is shown, on this thread or
  // another: no thread competes with that frame for a CPU.
  const bool shown = ++updates_ > 1;
  if (shown && !toMakeAside_.empty()) StartMakingAside();
  // Jobs started just above are polled in this same call. In the other mode at most one loop is
  // made per update, which spreads the cost over several frames.
  if (!making_.empty()) TakeClipsMadeAside();
  else if (shown && loopMaking_ == LoopMaking::kInALaterUpdate && !deferred_.empty()) MakeOneDeferredClip();
  // Finished one-shots are freed here; without this they would hold their sources until the cap,
  // Stop or DestroyVoice.
  for (auto& [id, voice] : voices_) {
    std::erase_if(voice.oneShots, [this](unsigned s) {
      ALint state = AL_STOPPED;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) return false;
      FreeOneShot(s);
      return true;
    });
  }
}

}  // namespace fw
