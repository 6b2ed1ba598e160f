/*
 * Plays one audio source on request; while the handle is unset, a request does nothing.
 */
#include "player/reproducirSonidos.h"

#include "framework/audio/audio_source.h"

void reproducirSonidos::Describe(fw::FieldVisitor& f) {
  f.Field("miAudio", miAudio);
  f.Action("ReproducirSonido", [this] { ReproducirSonido(); });
}

void reproducirSonidos::ReproducirSonido() {
  if (miAudio) miAudio->Play();
}
