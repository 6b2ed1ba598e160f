/*
 * Watches the header line in `texto` and, when it differs from the copy in `shown_`, splits it and
 * writes the parts to the three column labels. Partir does the splitting and keeps no state, so
 * OnFrameTick alone decides when the labels are touched.
 */
#include "localisation/cabeceraColumnas.h"

#include <vector>

namespace {

// Spaces are only counted until the next other character shows whether the run ends a part or
// belongs inside it. Leading and trailing spaces are dropped this way, and no part is ever empty.
std::vector<std::string> SplitOnRuns(std::string_view line, std::size_t minRun) {
  std::vector<std::string> parts;
  std::string current;
  std::size_t spaces = 0;
  auto flush = [&] {
    if (!current.empty()) parts.push_back(current);
    current.clear();
  };
  for (char c : line) {
    if (c == ' ') {
      ++spaces;
      continue;
    }
    if (spaces >= minRun) flush();
    else if (spaces > 0 && !current.empty()) current.append(spaces, ' ');
    spaces = 0;
    current.push_back(c);
  }
  flush();
  return parts;
}

}  // namespace

void cabeceraColumnas::Describe(fw::FieldVisitor& f) {
  f.Field("texto", texto);
  f.Field("puesto", puesto);
  f.Field("nombre", nombre);
  f.Field("puntos", puntos);
}

std::array<std::string, 3> cabeceraColumnas::Partir(std::string_view linea) {
  // "A B  C  D" gives "A B", "C" and "D" at run 2; "A B C" gives one part at 2 and three at 1.
  for (std::size_t run : {std::size_t{2}, std::size_t{1}}) {
    const std::vector<std::string> parts = SplitOnRuns(linea, run);
    if (parts.size() == 3) return {parts[0], parts[1], parts[2]};
  }
  // No run can reach size + 1, so this pass only trims the outer spaces; a blank line yields no
  // part.
  const std::vector<std::string> whole = SplitOnRuns(linea, linea.size() + 1);
  return {"", whole.empty() ? std::string() : whole.front(), ""};
}

// The wording can change under it (its own behaviour rewrites it each frame),
// so the columns follow; they are written only when it did change.
void cabeceraColumnas::OnFrameTick() {
  const fw::PlainText* source = texto.get();
  if (!source || (written_ && source->text() == shown_)) return;
  shown_ = source->text();
  // Makes the first tick write even an empty text, which would equal the initial `shown_`.
  written_ = true;
  const auto parts = Partir(shown_);
  if (auto* p = puesto.get()) p->SetText(parts[0]);
  if (auto* n = nombre.get()) n->SetText(parts[1]);
  if (auto* s = puntos.get()) s->SetText(parts[2]);
}
