#include "localisation/GameOverManager.h"

#include "match_core/scoreManager.h"

// The score stands alone on the second line.
void GameOverManager::AppendLiveSuffix(std::string& out) {
  if (const scoreManager* scores = scoreManager::Instance()) {
    out.push_back('\n');
    out.append(scores->scoreString);
  }
}
