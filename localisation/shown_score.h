// The score text a label last showed, so a frame can tell whether the
// match's score text (or the score manager itself) has moved since.
#pragma once

#include <string>

class ShownScore {
 public:
  /// True when the score manager's text differs from the one remembered, or
  /// the manager came or went; remembers what it saw.
  bool Changed();

 private:
  bool hadScores_ = false;
  std::string text_;  // eight digits: kept in the string's own buffer
};
