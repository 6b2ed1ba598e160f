/*
 * Compares the score manager's text with a remembered copy, updating the copy so that each change
 * is reported once.
 */
#include "localisation/shown_score.h"

#include "match_core/scoreManager.h"

bool ShownScore::Changed() {
  const scoreManager* scores = scoreManager::Instance();
  if (!scores) {
    const bool changed = hadScores_;
    hadScores_ = false;
    return changed;
  }
  // `hadScores_` comes first, so a manager that returns with the same text still counts as a
  // change.
  if (hadScores_ && text_ == scores->scoreString) return false;
  hadScores_ = true;
  text_.assign(scores->scoreString);
  return true;
}
