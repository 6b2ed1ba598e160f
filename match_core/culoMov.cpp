#include "match_core/culoMov.h"

#include "framework/runtime/engine.h"
#include "framework/runtime/random.h"
#include "framework/runtime/single_instance.h"
#include "framework/runtime/vector_math.h"
#include "match_core/piscinaDeObjetos.h"
#include "match_core/rampa.h"

namespace {
constexpr float kShow = 0.5f;  // seconds of "echarCaca" before the drop, and the pause after it
constexpr const char* kEcharCaca = "echarCaca";
}  // namespace

void culoMov::Describe(fw::FieldVisitor& f) {
  f.Field("Pos", Pos);
  f.Field("numRandom", numRandom);
  f.Field("velocidad", velocidad);
  f.Field("miAudio2", miAudio2);
  f.Field("miAnimator", miAnimator);
  f.Action("EligePosicion", [this] { EligePosicion(); });
}

void culoMov::OnCreate() {
  fw::RegisterSingleInstance(_instance, *this);
  // Either way the drop sound is the one on the enemy's own object.
  miAudio = fw::Handle<fw::AudioSource>(gameObject().GetComponent<fw::AudioSource>());
}

void culoMov::OnDestroyed() {
  if (_instance.get() == this) _instance = nullptr;
}

void culoMov::OnFirstTick() {
  EligePosicion();
  // Complicando first, so the drop routines' first waits already see 0.05 and 5.0.
  StartRoutine(Complicando());
  StartRoutine(Disparando());
  StartRoutine(DisparandoVida());
  StartRoutine(Disparando_Vel_());
  StartRoutine(Disparando_EspC_());
}

void culoMov::EligePosicion() { numRandom = engine().random().Range(0, kSpots); }

void culoMov::OnFrameTick() {
  const float paso = velocidad * time().deltaTime();
  // Only the move below changes where the enemy stands, so its position is
  // read once and again after that move, not twice for each of the nine spots.
  fw::GameObject& self = gameObject();
  fw::Vec3 here = self.position();
  // Each test reads numRandom as it is now: a new pick above i moves this same tick.
  for (int i = 0; i < kSpots; ++i) {
    fw::GameObject* spot = i < static_cast<int>(Pos.size()) ? Pos[i].get() : nullptr;
    if (!spot) continue;  // a missing spot is never reached; the scene must give nine
    const fw::Vec3 destino = spot->position();
    if (numRandom == i) {
      self.SetPosition(fw::MoveTowards(here, destino, paso));
      here = self.position();
    }
    if (fw::PositionsEqual(here, destino)) EligePosicion();
  }
}

void culoMov::SetEcharCaca(bool on) {
  if (auto* a = miAnimator.get()) a->SetBool(kEcharCaca, on);
}

fw::Routine culoMov::Complicando() {
  for (int k = 0; k < rampa::kPasos; ++k) {
    velocidad = rampa::kVelocidad[k];
    tiempoDisparo = rampa::kTiempoDisparo[k];
    if (k > 0)
      if (auto* hum = miAudio2.get()) hum->SetPitch(rampa::kPitch[k]);
    if (k + 1 < rampa::kPasos) co_await fw::WaitSeconds{rampa::kEspera[k]};
  }
}

fw::Routine culoMov::Disparando() { return Disparar(&culoMov::tiempoDisparo, &piscinaDeObjetos::CogerObjetosPiscinados); }
fw::Routine culoMov::DisparandoVida() {
  return Disparar(&culoMov::tiempoDisparoVida, &piscinaDeObjetos::CogerVidasPiscinados);
}
fw::Routine culoMov::Disparando_Vel_() {
  return Disparar(&culoMov::tiempoDisparo_Vel_, &piscinaDeObjetos::Coger_Vel_Piscinados);
}
fw::Routine culoMov::Disparando_EspC_() {
  return Disparar(&culoMov::tiempoDisparo_EspC_, &piscinaDeObjetos::Coger_EspC_Piscinados);
}

fw::Routine culoMov::Disparar(Intervalo intervalo, Coger coger) {
  co_await fw::WaitSeconds{kShow};
  SetEcharCaca(false);
  // Read now: a new interval from the ramp acts from this run on, never mid-wait.
  co_await fw::WaitSeconds{this->*intervalo};

  fw::Handle<fw::GameObject> objeto;
  if (piscinaDeObjetos* piscina = piscinaDeObjetos::Instance()) objeto = fw::Handle<fw::GameObject>((piscina->*coger)());
  SetEcharCaca(true);
  co_await fw::WaitSeconds{kShow};

  if (auto* audio = miAudio.get()) audio->Play();
  SetEcharCaca(false);
  StartRoutine(Disparar(intervalo, coger));
  // Placed where the enemy is now, at the end of the show; an exhausted pool drops nothing.
  if (fw::GameObject* o = objeto.get()) {
    o->SetPosition(gameObject().position());
    o->SetActive(true);
  }
}
