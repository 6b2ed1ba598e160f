// The enemy at the top of the field: roams among nine spots at `velocidad`,
// drops pooled objects on four timers of its own, and hosts the difficulty
// ramp (Complicando) that raises `velocidad` and shortens `tiempoDisparo`.
// `velocidad` is the match's difficulty value: it only ever holds one of the
// 80 constants of the ramp table (match_core/rampa.h).
#pragma once

#include <string_view>
#include <vector>

#include "framework/animation/animator.h"
#include "framework/audio/audio_source.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class piscinaDeObjetos;

class culoMov : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "culoMov";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;
  void OnDestroyed() override;

  static culoMov* Instance() { return _instance.get(); }
  /// numRandom := a uniform pick of 0..8 (bound to an animation event, no code calls it).
  void EligePosicion();

  static inline thread_local fw::Handle<culoMov> _instance;
  std::vector<fw::Handle<fw::GameObject>> Pos;  // the nine spots, read live; only 0..8 are used
  int numRandom = 0;                            // the spot being headed for, 0..8
  float velocidad = 0.0f;                       // world units per second; set by the ramp
  float tiempoDisparo = 5.0f;                   // droppings interval, s; lowered by the ramp to 1.0
  float tiempoDisparoVida = 32.5f;              // extra-life interval, s; fixed
  float tiempoDisparo_Vel_ = 42.5f;             // speed power-up interval, s; fixed
  float tiempoDisparo_EspC_ = 52.5f;            // bucket power-up interval, s; fixed
  fw::Handle<fw::AudioSource> miAudio;          // the enemy's own source (drop sound), taken at creation
  fw::Handle<fw::AudioSource> miAudio2;         // the hum whose pitch the ramp raises
  fw::Handle<fw::Animator> miAnimator;          // has the flag "echarCaca"

  /// Spots taken into account by the roaming.
  static constexpr int kSpots = 9;

 private:
  using Intervalo = float culoMov::*;
  using Coger = fw::GameObject* (piscinaDeObjetos::*)();

  fw::Routine Complicando();
  fw::Routine Disparando();
  fw::Routine DisparandoVida();
  fw::Routine Disparando_Vel_();
  fw::Routine Disparando_EspC_();
  /// The one shape of the four drop routines: interval field and pool take differ.
  fw::Routine Disparar(Intervalo intervalo, Coger coger);
  void SetEcharCaca(bool on);
};
