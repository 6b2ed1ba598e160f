#include "localisation/idiomaCredits.h"

#include "framework/runtime/engine.h"
#include "framework/storage/preference_store.h"

void idiomaCredits::BeforeCompose() {
  if (const int stored = engine().prefs().GetInt("_credits"); stored != 0) credits = stored;
}

std::string idiomaCredits::LiveSuffix() { return " " + std::to_string(credits); }
