// Plays a sound when the scene asks (a button or an animation event).
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

namespace fw {
class AudioSource;
}

class reproducirSonidos : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "reproducirSonidos";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void ReproducirSonido();

  fw::Handle<fw::AudioSource> miAudio;
};
