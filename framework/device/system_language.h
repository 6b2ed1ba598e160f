// The device's system language: one of a fixed list of 43 values, taken from
// the locale environment or given on the command line.
#pragma once

#include <cstdlib>  // Required for: std::getenv
#include <functional>
#include <optional>
#include <string_view>

namespace fw {

enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
  Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
  Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Unknown
};

inline constexpr int kSystemLanguageCount = 43;

/// The language's display name: "English", "Serbo-Croatian", "Chinese (Simplified)".
std::string_view LanguageName(SystemLanguage language);

/// A --language value: a display name or the enumerator's name, any case
/// ("chinese (simplified)", "ChineseSimplified"), or a locale code ("ru",
/// "pt_BR.UTF-8", "zh-TW"). nullopt when it is neither.
std::optional<SystemLanguage> ParseLanguage(std::string_view nameOrLocale);

/// Maps a locale string ("de_AT.UTF-8", "sr@latin", or a LANGUAGE list such as
/// "fr_CA:fr") to a language. C, POSIX, empty and unlisted languages give Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

/// Reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG; the first set and non-empty one wins.
SystemLanguage LanguageFromEnvironment(
    const std::function<const char*(const char*)>& getenv = [](const char* name) -> const char* {
      return std::getenv(name);
    });

}  // namespace fw
