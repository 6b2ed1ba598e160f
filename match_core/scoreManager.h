// The match's score, the points one catch is worth at the current level
// (25 per level) and the score as an 8-digit text. Every change is written
// at once to the preference key "_score", so a reloaded match continues it.
#pragma once

#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class scoreManager : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "scoreManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;

  static scoreManager* Instance() { return _instance.get(); }
  void DarPuntos(int valorPuntos);
  /// Never below 0.
  void QuitarPuntos(int valorPuntos);
  /// Score 0 at once; scoreString follows on the next frame tick.
  void ResetearPuntos();

  /// `value` in decimal, padded on the left with '0' to 8 characters (longer numbers keep every digit).
  static std::string Padded(int value);
  /// The same text written into `out`, which is left alone when it already
  /// holds it: the score is shown every frame and changes a few times a minute.
  static void WritePadded(int value, std::string& out);

  static inline thread_local fw::Handle<scoreManager> _instance;
  int score = 0;
  std::string scoreString;
  int valorPuntos = 0;

  static constexpr const char* kScoreKey = "_score";

 private:
  void Guardar();
};
