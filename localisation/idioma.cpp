#include "localisation/idioma.h"

#include "match_core/levelManager.h"

// Without a level manager in the scene the label shows its wording alone.
void idioma::AppendLiveSuffix(std::string& out) {
  if (const levelManager* levels = levelManager::Instance()) {
    out.push_back(' ');
    AppendInt(out, levels->_level);
  }
}
