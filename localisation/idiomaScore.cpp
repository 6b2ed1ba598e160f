#include "localisation/idiomaScore.h"

#include "match_core/scoreManager.h"

// Without a score manager in the scene the label shows its wording alone.
void idiomaScore::AppendLiveSuffix(std::string& out) {
  if (const scoreManager* scores = scoreManager::Instance()) {
    out.push_back(' ');
    out.append(scores->scoreString);
  }
}
