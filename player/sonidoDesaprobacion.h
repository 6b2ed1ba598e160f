// The match's feedback sounds on one source: its own clip is the disapproval
// sound (a dropping missed); `darVida` is the extra-life sound.
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

namespace fw {
class AudioSource;
}

class sonidoDesaprobacion : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "sonidoDesaprobacion";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;

  static sonidoDesaprobacion* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<sonidoDesaprobacion> _instance;

  /// A dropping was missed: plays the source's own clip.
  void ReproducirSonido();
  /// An extra life or a power-up: plays the `darVida` clip once.
  void SonidoDarVida();

  // Fields in declared order.
  fw::Handle<fw::AudioSource> miAudio;  // own source, taken at creation
  fw::ClipRef darVida;
};
