/*
 * Plays two sounds through one audio source, taken from the object itself at creation.
 */
#include "player/sonidoDesaprobacion.h"

#include "framework/audio/audio_source.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/single_instance.h"

void sonidoDesaprobacion::Describe(fw::FieldVisitor& f) {
  f.Field("darVida", darVida);
}

void sonidoDesaprobacion::OnCreate() {
  // A refused registration returns before the source is fetched, leaving miAudio unset and both
  // play calls without effect.
  if (!fw::RegisterSingleInstance(_instance, *this)) return;
  miAudio = fw::Handle<fw::AudioSource>(gameObject().GetComponent<fw::AudioSource>());
}

void sonidoDesaprobacion::ReproducirSonido() {
  if (miAudio) miAudio->Play();
}

void sonidoDesaprobacion::SonidoDarVida() {
  if (miAudio) miAudio->PlayOneShot(darVida);
}
