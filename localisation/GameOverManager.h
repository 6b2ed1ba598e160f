// The game-over title: its wording on one line and the padded score on the next.
#pragma once

#include <string>
#include <string_view>

#include "localisation/LocalisedLabel.h"
#include "localisation/shown_score.h"

class GameOverManager : public LocalisedLabel {
 public:
  static constexpr std::string_view kTypeName = "GameOverManager";
  std::string_view typeName() const override { return kTypeName; }

 protected:
  void AppendLiveSuffix(std::string& out) override;
  bool LiveSuffixChanged() override { return shown_.Changed(); }

 private:
  ShownScore shown_;
};
