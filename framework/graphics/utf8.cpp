/*
 * Converts between UTF-8 bytes and code points, and sorts code points by script, by visibility and
 * by line-break rule. DecodeUtf8 moves the caller's position by at least one byte per call, so a
 * loop over a string ends even on malformed input. The other functions look at one code point at a
 * time, and the class from ClassifyScript can be passed on to ScriptTag. Nothing is remembered
 * between calls.
 */
#include "framework/graphics/utf8.h"

#include <string_view>

namespace fw {

// The caller must pass pos < s.size(), because the lead byte is read before any length check.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  int extra = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    // The lead byte gives the number of continuation bytes, the top bits of the value and the
    // smallest value this length may encode. E3 81 82 starts with 0x3, then takes 6 bits from each
    // following byte: 0x3, 0xC1, 0x3042.
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    cp = kReplacementChar;
    ++pos;
    return false;
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {  // truncated sequence
    cp = kReplacementChar;
    ++pos;
    return false;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      cp = kReplacementChar;
      // Skips only the lead byte: the byte that broke the sequence may itself start a valid
      // character, and the next call gets to try it.
      ++pos;
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects well-formed bit patterns that are not legal characters: C0 80 gives 0, below its min
  // of 0x80, and ED A0 80 gives the surrogate 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = kReplacementChar;
    ++pos;
    return false;
  }
  pos += extra + 1;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // The inverse of the decoder's split: 0x3042 becomes E3 81 82.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x200B || cp == 0xFEFF; }

bool IsKana(char32_t cp) {
  return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F);
}

ScriptClass ClassifyScript(char32_t cp) {
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return ScriptClass::Latin;
  if (cp < 0xC0) return ScriptClass::Neutral;
  if (cp == 0xD7 || cp == 0xF7) return ScriptClass::Neutral;
  if (cp <= 0x024F || (cp >= 0x1E00 && cp <= 0x1EFF)) return ScriptClass::Latin;
  if (cp >= 0x0300 && cp <= 0x036F) return ScriptClass::Neutral;  // combining marks
  if ((cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF)) return ScriptClass::Greek;
  if (cp >= 0x0400 && cp <= 0x052F) return ScriptClass::Cyrillic;
  if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF))
    return ScriptClass::Hangul;
  // Must come before the neutral ranges below: half-width kana (0xFF66 to 0xFF9F) lie inside
  // 0xFF00 to 0xFFEF and would otherwise count as punctuation.
  if (IsKana(cp) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF))
    return ScriptClass::Cjk;
  if ((cp >= 0x2000 && cp <= 0x206F) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
      (cp >= 0x2100 && cp <= 0x27BF))
    return ScriptClass::Neutral;
  return ScriptClass::Other;
}

bool NoBreakBefore(char32_t cp) {
  static constexpr std::u32string_view kNoStart =
      U"、。，．・：；？！）」』】〕〉》ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!),.:;?%";
  return kNoStart.find(cp) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t cp) {
  static constexpr std::u32string_view kNoEnd = U"（「『【〔〈《(";
  return kNoEnd.find(cp) != std::u32string_view::npos;
}

const char* ScriptTag(ScriptClass script) {
  switch (script) {
    case ScriptClass::Latin: return "Latn";
    case ScriptClass::Greek: return "Grek";
    case ScriptClass::Cyrillic: return "Cyrl";
    case ScriptClass::Hangul: return "Hang";
    // Kana is classed as Cjk as well, so it gets this tag too.
    case ScriptClass::Cjk: return "Hani";
    default: return nullptr;
  }
}

}  // namespace fw
