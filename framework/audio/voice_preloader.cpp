/*
 * After a scene loads, has each AudioSource prepare its voice, unless the engine has no audio.
 */
#include "framework/audio/voice_preloader.h"

#include "framework/audio/audio_source.h"
#include "framework/runtime/engine.h"

namespace fw {

void VoicePreloader::OnSceneLoaded(Engine& engine) {
  if (!engine.hasAudio()) return;
  for (AudioSource* source : engine.Components<AudioSource>()) source->PrepareVoice();
}

}  // namespace fw
