#include "localisation/idioma.h"

#include "match_core/levelManager.h"

// Without a level manager in the scene the label shows its wording alone.
std::string idioma::LiveSuffix() {
  const levelManager* levels = levelManager::Instance();
  return levels ? " " + std::to_string(levels->_level) : std::string();
}
