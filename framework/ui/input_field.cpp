/*
 * Edits the text at its end only, counting each byte that is not a UTF-8 continuation as one
 * character.
 */
#include "framework/ui/input_field.h"

namespace fw {
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t CountCharacters(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if (!IsContinuation(c)) ++n;
  return n;
}
}  // namespace

bool InputField::Insert(std::string_view utf8) {
  // Zero or a negative maximum means no bound.
  std::size_t room = maxCharacters_ > 0 ? static_cast<std::size_t>(maxCharacters_) : SIZE_MAX;
  const std::size_t have = CountCharacters(text_);
  // SetText does not apply the bound, so the text may already exceed it; returning here keeps the
  // unsigned subtraction from wrapping.
  if (have >= room) return false;
  room -= have;
  // Take whole characters only, as many as fit.
  std::size_t end = 0, taken = 0;
  while (end < utf8.size() && taken < room) {
    ++end;
    while (end < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[end]))) ++end;
    ++taken;
  }
  if (end == 0) return false;
  text_.append(utf8.substr(0, end));
  return true;
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Walks back to the sequence's first byte: in "aé" (3 bytes) cut goes from 2 to 1, leaving "a".
  std::size_t cut = text_.size() - 1;
  while (cut > 0 && IsContinuation(static_cast<unsigned char>(text_[cut]))) --cut;
  text_.erase(cut);
}

}  // namespace fw
