// The leaderboard's header line in the script of the device's language:
// Korean, Russian, Chinese (all three values), Japanese, or the Latin text for
// every other language. It sets no font: its plain label's fallback chain
// draws all five scripts.
#pragma once

#include <string>
#include <string_view>

#include "framework/device/system_language.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/ui/plain_text.h"

class letrasLeaderBoard : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "letrasLeaderBoard";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnFirstTick() override { Refresh(); }
  void OnFrameTick() override { Refresh(); }

  const std::string& TextFor(fw::SystemLanguage language) const;

  std::string tx_occidental;
  std::string tx_korean;
  std::string tx_russian;
  std::string tx_chinese;
  std::string tx_japanese;
  fw::Handle<fw::PlainText> miText;  // set in the scene, never looked up

 private:
  void Refresh();
};
