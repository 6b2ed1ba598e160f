#include "framework/text/display_name.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace fw {
namespace {

struct CodePoint {
  UChar32 c;
  int32_t offset;  // byte offset in the name
};

// Strict UTF-8 (no overlong forms, no surrogates): false on any malformed byte.
bool Decode(std::string_view s, std::vector<CodePoint>& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < n;) {
    const int32_t at = i;
    UChar32 c = 0;
    U8_NEXT(p, i, n, c);
    if (c < 0) return false;
    out.push_back({c, at});
  }
  return true;
}

bool IsControl(UChar32 c) { return u_charType(c) == U_CONTROL_CHAR || c == 0x2028 || c == 0x2029; }

bool IsPictograph(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC); }

// Modifiers and selectors that may sit between an emoji and a joiner.
bool IsEmojiTrailer(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER) || u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR);
}

// Something a reader sees: a letter, digit, punctuation or symbol. The
// braille blank is a symbol that draws nothing.
bool IsVisible(UChar32 c) {
  const auto mask = U_GET_GC_MASK(c);
  return (mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK)) != 0 && c != 0x2800;
}

bool IsCombiningMark(UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0; }

// A joiner is kept only where it joins two emoji into one (a family, a
// profession): anywhere else it is an invisible character.
bool JoinsEmoji(const std::vector<CodePoint>& cps, std::size_t i) {
  if (i == 0 || i + 1 >= cps.size() || !IsPictograph(cps[i + 1].c)) return false;
  std::size_t k = i;
  while (k > 0 && IsEmojiTrailer(cps[k - 1].c)) --k;
  return k > 0 && IsPictograph(cps[k - 1].c);
}

std::string CheckCharacters(const std::vector<CodePoint>& cps) {
  bool visible = false;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const UChar32 c = cps[i].c;
    if (IsControl(c)) return "display name contains a control character";
    if (u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
      return "display name contains a bidirectional formatting character";
    if (c == 0x200D) {
      if (!JoinsEmoji(cps, i)) return "display name contains a zero-width character";
      continue;
    }
    if (u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR)) {
      if (i == 0 || !(IsVisible(cps[i - 1].c) || IsEmojiTrailer(cps[i - 1].c)))
        return "display name contains a zero-width character";
      continue;
    }
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_charType(c) == U_FORMAT_CHAR)
      return "display name contains a zero-width character";
    visible = visible || IsVisible(c);
  }
  if (!visible) return "display name has no visible character";
  return {};
}

struct BreakCloser {
  void operator()(UBreakIterator* b) const { ubrk_close(b); }
};
struct TextCloser {
  void operator()(UText* t) const { utext_close(t); }
};

// Counts characters as a reader sees them and the marks stacked on each.
std::string CheckClusters(std::string_view name, const std::vector<CodePoint>& cps) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, TextCloser> text(
      utext_openUTF8(nullptr, name.data(), static_cast<int64_t>(name.size()), &status));
  std::unique_ptr<UBreakIterator, BreakCloser> breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_FAILURE(status)) return "display name cannot be checked right now";
  ubrk_setUText(breaks.get(), text.get(), &status);
  if (U_FAILURE(status)) return "display name cannot be checked right now";
  int characters = 0;
  std::size_t k = 0;
  for (int32_t start = ubrk_first(breaks.get()), end = ubrk_next(breaks.get()); end != UBRK_DONE;
       start = end, end = ubrk_next(breaks.get())) {
    if (++characters > kDisplayNameMaxCharacters) return "display name is longer than 25 characters";
    int marks = 0;
    for (; k < cps.size() && cps[k].offset < end; ++k)
      if (cps[k].offset >= start && IsCombiningMark(cps[k].c) && ++marks > kDisplayNameMaxMarksPerCharacter)
        return "display name stacks too many marks on one character";
  }
  return {};
}

}  // namespace

std::string TrimDisplayName(std::string_view name) {
  std::vector<CodePoint> cps;
  if (!Decode(name, cps)) return std::string(name);
  std::size_t first = 0, last = cps.size();
  while (first < last && u_isUWhiteSpace(cps[first].c)) ++first;
  while (last > first && u_isUWhiteSpace(cps[last - 1].c)) --last;
  if (first == last) return {};
  const std::size_t begin = static_cast<std::size_t>(cps[first].offset);
  const std::size_t end = last < cps.size() ? static_cast<std::size_t>(cps[last].offset) : name.size();
  return std::string(name.substr(begin, end - begin));
}

std::string CheckDisplayName(std::string_view name) {
  if (name.empty()) return "display name is empty";
  // Longer than 25 characters of 4 bytes with 4 marks each is too long
  // whatever it holds; this keeps the work per name small.
  if (name.size() > 25 * 4 * 5 * 2) return "display name is longer than 25 characters";
  std::vector<CodePoint> cps;
  if (!Decode(name, cps)) return "display name is not valid UTF-8";
  if (auto why = CheckCharacters(cps); !why.empty()) return why;
  return CheckClusters(name, cps);
}

}  // namespace fw
