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
  fw::FormatFloat(tiempo, texto_);
  fw::PadLeftInPlace(texto_, 2, '0');
  contador->SetText(texto_);
}
