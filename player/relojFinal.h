// The match's time as the game-over panel shows it: the running clock's
// seconds at the moment the panel opens, written as the clock writes them.
#pragma once

#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "player/reloj.h"

namespace fw {
class PlainText;
}

class relojFinal : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "relojFinal";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  /// The panel opens: the clock's time is fixed here; it runs on behind the panel.
  void OnActivated() override;

  // Fields in declared order.
  fw::Handle<reloj> relojPartida;
  fw::Handle<fw::PlainText> texto;
};
