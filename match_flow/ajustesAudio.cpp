/*
 * Mutes the music and sound groups from two flags that live only in the preference store; the
 * component keeps no copy. A toggle rewrites its flag and then calls Apply, which pushes both
 * flags to the audio backend. The frame tick merely picks the icons.
 */
#include "match_flow/ajustesAudio.h"

#include "framework/audio/audio_backend.h"
#include "framework/runtime/engine.h"
#include "framework/storage/preference_store.h"

void ajustesAudio::Describe(fw::FieldVisitor& f) {
  f.Field("iconoMusica", iconoMusica);
  f.Field("iconoSonidos", iconoSonidos);
  f.Action("AlternarMusica", [this] { AlternarMusica(); });
  f.Action("AlternarSonidos", [this] { AlternarSonidos(); });
}

// Any non-zero value counts as muted, while the toggles write only 0 or 1.
bool ajustesAudio::musicMuted() const { return engine().prefs().GetInt(kMuteMusicKey) != 0; }
bool ajustesAudio::soundsMuted() const { return engine().prefs().GetInt(kMuteSoundsKey) != 0; }

void ajustesAudio::OnCreate() { Apply(); }

// The icons follow the store, so a change made elsewhere shows too.
void ajustesAudio::OnFrameTick() {
  if (auto* icon = iconoMusica.get()) icon->SetImage(musicMuted() ? "icon_music_off.svg" : "icon_music.svg");
  if (auto* icon = iconoSonidos.get()) icon->SetImage(soundsMuted() ? "icon_sound_off.svg" : "icon_sound.svg");
}

void ajustesAudio::AlternarMusica() {
  // Written before Apply, which reads the flag back from the store.
  engine().prefs().SetInt(kMuteMusicKey, musicMuted() ? 0 : 1);
  Apply();
}

void ajustesAudio::AlternarSonidos() {
  engine().prefs().SetInt(kMuteSoundsKey, soundsMuted() ? 0 : 1);
  Apply();
}

void ajustesAudio::Apply() {
  if (!engine().hasAudio()) return;  // a silent run has nothing to mute
  engine().audio().SetGroupMuted(fw::AudioGroup::kMusic, musicMuted());
  engine().audio().SetGroupMuted(fw::AudioGroup::kSounds, soundsMuted());
}
