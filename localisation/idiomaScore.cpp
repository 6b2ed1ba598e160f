#include "localisation/idiomaScore.h"

#include "match_core/scoreManager.h"

// Without a score manager in the scene the label shows its wording alone.
std::string idiomaScore::LiveSuffix() {
  const scoreManager* scores = scoreManager::Instance();
  return scores ? " " + scores->scoreString : std::string();
}
