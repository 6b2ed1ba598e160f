// A bucket the player carries. A caught dropping calls DispararPuntos on the
// bucket whose collider it touched: sound, the "recogerPuntos" flag for one
// second (each catch clears it 1 s later, runs overlap freely) and a "+"
// points pop-up from the pool at the bucket's position.
#pragma once

#include <string_view>

#include "framework/animation/animator.h"
#include "framework/audio/audio_source.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class espuerta : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "espuerta";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void DispararPuntos();

  fw::Handle<fw::AudioSource> miAudio;   // the catch sound
  fw::Handle<fw::Animator> miAnimator;   // flag "recogerPuntos"
  bool noEspuerta = false;               // true: never touches "recogerPuntos"

 private:
  fw::Routine CerrarBucle();
};
