#include "player/BarraEnergia.h"

#include "framework/animation/animator.h"
#include "framework/runtime/single_instance.h"

void BarraEnergia::Describe(fw::FieldVisitor& f) {
  f.Field("barraVerde", barraVerde);
  f.Field("barraAmarillo", barraAmarillo);
}

void BarraEnergia::OnCreate() {
  fw::RegisterSingleInstance(_instance, *this);
}

void BarraEnergia::OnFirstTick() {
  cantidadBarra = 6;
}

void BarraEnergia::OnFrameTick() {
  // Flags only ever go up: the bars' state machines move one way, so a flag
  // set on an earlier tick stays set.
  auto marcar = [](const fw::Handle<fw::Animator>& barra, const char* flag) {
    if (barra) barra->SetBool(flag, true);
  };
  switch (cantidadBarra) {
    case 5:
      marcar(barraVerde, "_75");
      break;
    case 4:
      marcar(barraVerde, "_50");
      break;
    case 3:
      marcar(barraVerde, "_25");
      marcar(barraAmarillo, "_75");
      break;
    case 2:
      marcar(barraVerde, "_0");
      marcar(barraAmarillo, "_50");
      break;
    case 1:
      marcar(barraAmarillo, "_25");
      break;
    case 0:
      marcar(barraAmarillo, "_0");
      break;
    default:
      break;  // 6, and anything outside 0..6, sets nothing
  }
}

void BarraEnergia::DisminuirBarra(int cantidad) {
  cantidadBarra -= cantidad;
}
