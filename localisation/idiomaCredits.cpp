/*
 * Copies the stored credit count into `credits`, from which the change test and the appended
 * suffix both work, so neither reads the store itself.
 */
#include "localisation/idiomaCredits.h"

#include "framework/runtime/engine.h"
#include "framework/storage/preference_store.h"

void idiomaCredits::BeforeCompose() {
  if (const int stored = storedCredits_.Get(engine().prefs()); stored != 0) credits = stored;
}

bool idiomaCredits::LiveSuffixChanged() {
  const bool changed = credits != shownCredits_;
  shownCredits_ = credits;
  return changed;
}

void idiomaCredits::AppendLiveSuffix(std::string& out) {
  out.push_back(' ');
  AppendInt(out, credits);
}
