/*
 * Reads colour text one hex pair at a time into a local array, and writes the caller's colour only
 * once every digit has passed.
 */
#include "framework/animation/hex_color.h"

namespace fw {
namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  std::uint8_t parts[4] = {0, 0, 0, 255};
  // In "#ff8000", i = 2 reads "80" and stores 128 in parts[1]; six digits leave alpha at 255.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i + 1]);
    const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

}  // namespace fw
