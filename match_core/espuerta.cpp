#include "match_core/espuerta.h"

#include "match_core/piscinaDeObjetos.h"

namespace {
constexpr const char* kRecogerPuntos = "recogerPuntos";
constexpr float kDuracionRecoger = 1.0f;  // seconds the catch animation stays on after each catch
}  // namespace

void espuerta::Describe(fw::FieldVisitor& f) {
  f.Field("miAudio", miAudio);
  f.Field("miAnimator", miAnimator);
  f.Field("noEspuerta", noEspuerta);
  f.Action("DispararPuntos", [this] { DispararPuntos(); });
}

void espuerta::DispararPuntos() {
  fw::GameObject* puntos = nullptr;
  if (piscinaDeObjetos* piscina = piscinaDeObjetos::Instance()) puntos = piscina->CogerPuntosPiscinados();
  if (auto* audio = miAudio.get()) audio->Play();
  if (!noEspuerta)
    if (auto* anim = miAnimator.get()) anim->SetBool(kRecogerPuntos, true);
  // Every catch its own run: the flag drops 1 s after each catch, even one overtaken by a later catch.
  StartRoutine(CerrarBucle());
  if (puntos) {
    puntos->SetPosition(gameObject().position());
    puntos->SetActive(true);
  }
}

fw::Routine espuerta::CerrarBucle() {
  co_await fw::WaitSeconds{kDuracionRecoger};
  if (!noEspuerta)
    if (auto* anim = miAnimator.get()) anim->SetBool(kRecogerPuntos, false);
}
