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
  if (contador) contador->SetText(fw::PadLeft(fw::FormatFloat(tiempo), 2, '0'));
}
