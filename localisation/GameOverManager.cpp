#include "localisation/GameOverManager.h"

#include "match_core/scoreManager.h"

// The score stands alone on the second line.
std::string GameOverManager::LiveSuffix() {
  const scoreManager* scores = scoreManager::Instance();
  return scores ? "\n" + scores->scoreString : std::string();
}
