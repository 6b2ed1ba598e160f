// UTF-8 decoding and the coarse script classes that text layout splits on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes the code point at `pos` and advances past it. A malformed or
/// overlong sequence yields U+FFFD, advances one byte and returns false.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);

/// Scripts that need their own shaping run. Neutral characters (spaces,
/// digits, punctuation) join the run they stand in.
enum class ScriptClass { Neutral, Latin, Greek, Cyrillic, Hangul, Cjk, Other };

ScriptClass ClassifyScript(char32_t cp);
/// ISO 15924 tag for the shaper ("Latn", "Cyrl"...), or nullptr for Neutral/Other.
const char* ScriptTag(ScriptClass script);
/// Characters that take no glyph: controls and line breaks.
bool IsControl(char32_t cp);
/// Kana: tells a Japanese text from a Chinese one when both use Han characters.
bool IsKana(char32_t cp);

/// Line-break rules of Chinese and Japanese: a line may not start with a
/// closing mark or a small kana, nor end with an opening bracket.
bool NoBreakBefore(char32_t cp);
bool NoBreakAfter(char32_t cp);

}  // namespace fw
