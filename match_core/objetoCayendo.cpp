/*
 * Retires a falling object at the miss line or on its first matching contact, and until then
 * refreshes its gravity scale every tick from the speed of the shared culoMov instance.
 */
#include "match_core/objetoCayendo.h"

#include "match_core/culoMov.h"
#include "match_core/gravedadCaida.h"
#include "player/movimientoPlayer.h"

void objetoCayendo::OnCreate() { body_ = fw::Handle<fw::Body>(gameObject().GetComponent<fw::Body>()); }

void objetoCayendo::OnFrameTick() {
  if (gameObject().position().y <= kLineaFallo) {
    Fallado();
    gameObject().SetActive(false);
    return;
  }
  culoMov* culo = culoMov::Instance();
  fw::Body* body = body_.get();
  float escala = 0.0f;
  // When EscalaPara returns false the body keeps the scale it already had, and the initial 0 is
  // not applied.
  if (culo && body && gravedadCaida::EscalaPara(culo->velocidad, escala)) body->SetGravityScale(escala);
}

void objetoCayendo::OnContact(const fw::Contact& c) {
  if (!c.other) return;
  if (c.otherTag == "espuerta") {
    Atrapado(*c.other);
    gameObject().SetActive(false);
  } else if (c.otherTag == "Player") {
    Golpea(*c.other);
    gameObject().SetActive(false);
  }
}

movimientoPlayer* objetoCayendo::JugadorDe(fw::GameObject& tocado) {
  return tocado.root().GetComponent<movimientoPlayer>();
}
