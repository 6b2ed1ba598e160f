#include "player/reloj.h"

#include "framework/runtime/clock.h"
#include "framework/runtime/format.h"
#include "framework/ui/plain_text.h"

void reloj::Describe(fw::FieldVisitor& f) {
  f.Field("contador", contador);
  f.Field("tiempo", tiempo);
}

void reloj::OnFrameTick() {
  tiempo += time().deltaTime();
  if (!contador) return;
  // The text changes every frame; composing it in a member keeps the heap out.
  Escribir(tiempo, texto_);
  contador->SetText(texto_);
}

void reloj::Escribir(float seconds, std::string& out) {
  fw::FormatFloat(seconds, out);
  fw::PadLeftInPlace(out, 2, '0');
}
