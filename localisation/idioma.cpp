#include "localisation/idioma.h"

#include "match_core/levelManager.h"

bool idioma::LiveSuffixChanged() {
  const levelManager* levels = levelManager::Instance();
  const int level = levels ? levels->_level : 0;
  const bool changed = (levels != nullptr) != hadLevels_ || level != shownLevel_;
  hadLevels_ = levels != nullptr;
  shownLevel_ = level;
  return changed;
}

// Without a level manager in the scene the label shows its wording alone.
void idioma::AppendLiveSuffix(std::string& out) {
  if (const levelManager* levels = levelManager::Instance()) {
    out.push_back(' ');
    AppendInt(out, levels->_level);
  }
}
