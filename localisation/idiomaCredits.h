// A worded label followed by a space and the credit count. Its copy of the
// count only takes non-zero stored values, so a stored 0 leaves it showing
// the last count it saw (0 for a label that never saw another).
#pragma once

#include <string>
#include <string_view>

#include "framework/storage/preference_reader.h"
#include "localisation/LocalisedLabel.h"

class idiomaCredits : public LocalisedLabel {
 public:
  static constexpr std::string_view kTypeName = "idiomaCredits";
  std::string_view typeName() const override { return kTypeName; }

  int creditsShown() const { return credits; }

 protected:
  void BeforeCompose() override;
  void AppendLiveSuffix(std::string& out) override;
  bool LiveSuffixChanged() override;

 private:
  int credits = 0;  // the last non-zero count read from "_credits"
  fw::PreferenceReader storedCredits_{"_credits"};
  int shownCredits_ = 0;
};
