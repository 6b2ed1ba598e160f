// The leaderboard's header, drawn over the table's own columns: the worded
// header line (place, name and score, set apart by runs of spaces) is split
// into three labels that sit exactly where the rows put those values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/ui/plain_text.h"

class cabeceraColumnas : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "cabeceraColumnas";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFrameTick() override;

  /// Place, name and score of a header line. Runs of two or more spaces part
  /// them (a heading may hold a single space); failing that, single spaces;
  /// a line that does not make three parts goes whole over the name column.
  static std::array<std::string, 3> Partir(std::string_view linea);

  // Fields in declared order.
  fw::Handle<fw::PlainText> texto;  ///< holds the worded line; not drawn itself
  fw::Handle<fw::PlainText> puesto;
  fw::Handle<fw::PlainText> nombre;
  fw::Handle<fw::PlainText> puntos;

 private:
  std::string shown_;
  bool written_ = false;
};
