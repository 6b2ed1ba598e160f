// What the four falling kinds share: on every frame tick the miss line
// (y <= -0.55) and then the gravity scale that follows the enemy's speed
// (gravedadCaida.h); on contact, "espuerta" (a bucket) is tested before
// "Player" (the body). Each kind supplies its three effects; each ends by
// deactivating its object, which hands it back to its pool.
#pragma once

#include "framework/physics/body.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/handle.h"

class movimientoPlayer;

class objetoCayendo : public fw::Behaviour {
 public:
  static constexpr float kLineaFallo = -0.55f;  // world units

  void OnCreate() override;
  void OnFrameTick() override;
  void OnContact(const fw::Contact& c) override;

 protected:
  /// `cubo`: the bucket's object, the one bearing the touched collider.
  virtual void Atrapado(fw::GameObject& cubo) = 0;
  /// `cuerpo`: the player's object bearing the touched collider.
  virtual void Golpea(fw::GameObject& cuerpo) = 0;
  /// Passed the miss line; most kinds just vanish.
  virtual void Fallado() {}

  /// The player's behaviour, on the root of the touched object's hierarchy (nullptr if absent).
  static movimientoPlayer* JugadorDe(fw::GameObject& tocado);

 private:
  fw::Handle<fw::Body> body_;  // own body, whose gravity scale follows the speed
};
