#include "server/validation.h"

#include <limits>

namespace server {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// Returns false on any malformed sequence.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) { out = b0; ++i; return true; }
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
  else return false;
  if (i + len > s.size()) return false;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  out = cp;
  i += len;
  return true;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

bool IsInvisibleFormat(char32_t c) {
  return c == 0x200B || c == 0x200C || c == 0x200D ||  // zero-width space, non-joiner, joiner
         c == 0x2060 || (c >= 0x2061 && c <= 0x2064) ||  // word joiner, invisible operators
         c == 0xFEFF || c == 0x180E || c == 0x00AD;       // BOM, Mongolian vowel separator, soft hyphen
}

bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) ||  // embeddings and overrides
         (c >= 0x2066 && c <= 0x2069) ||  // isolates
         c == 0x200E || c == 0x200F || c == 0x061C;  // directional marks
}

}  // namespace

std::string CheckDisplayName(std::string_view name) {
  if (name.empty()) return "display name is empty";
  int count = 0;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    if (!NextCodePoint(name, i, c)) return "display name is not valid UTF-8";
    if (IsControl(c)) return "display name contains a control character";
    if (IsInvisibleFormat(c)) return "display name contains a zero-width character";
    if (IsBidiControl(c)) return "display name contains a bidirectional formatting character";
    if (++count > kDisplayNameMaxCodePoints) return "display name is longer than 25 characters";
  }
  return {};
}

std::string CheckStatisticName(std::string_view name) {
  if (name.empty() || name.size() > kStatisticNameMaxLength)
    return "statistic name must be 1 to 64 characters";
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return "statistic name may hold only letters, digits and underscores";
  }
  return {};
}

std::string CheckStatisticValue(std::int64_t value) {
  if (value < 0 || value > std::numeric_limits<std::int32_t>::max())
    return "statistic value must be an integer from 0 to 2147483647";
  return {};
}

std::string CheckCustomId(std::string_view custom_id) {
  if (custom_id.empty()) return "custom_id is empty";
  if (custom_id.size() > kCustomIdMaxBytes) return "custom_id is longer than 256 bytes";
  return {};
}

}  // namespace server
