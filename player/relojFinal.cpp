/*
 * Writes the match clock's time into a text on each activation, formatted by reloj itself so both
 * read alike.
 */
#include "player/relojFinal.h"

#include "framework/ui/plain_text.h"

void relojFinal::Describe(fw::FieldVisitor& f) {
  f.Field("relojPartida", relojPartida);
  f.Field("texto", texto);
}

void relojFinal::OnActivated() {
  const reloj* clock = relojPartida.get();
  fw::PlainText* out = texto.get();
  if (!clock || !out) return;
  std::string shown;
  reloj::Escribir(clock->tiempo, shown);
  out->SetText(shown);
}
