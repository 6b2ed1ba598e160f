#include "framework/device/system_language.h"

#include <array>
#include <cctype>
#include <string>

namespace fw {

namespace {

struct LanguageEntry {
  SystemLanguage language;
  std::string_view name;         // display name
  std::string_view identifier;   // the enumerator's name
};

constexpr std::array<LanguageEntry, kSystemLanguageCount> kLanguages{{
    {SystemLanguage::Afrikaans, "Afrikaans", "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic", "Arabic"},
    {SystemLanguage::Basque, "Basque", "Basque"},
    {SystemLanguage::Belarusian, "Belarusian", "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian", "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan", "Catalan"},
    {SystemLanguage::Chinese, "Chinese", "Chinese"},
    {SystemLanguage::Czech, "Czech", "Czech"},
    {SystemLanguage::Danish, "Danish", "Danish"},
    {SystemLanguage::Dutch, "Dutch", "Dutch"},
    {SystemLanguage::English, "English", "English"},
    {SystemLanguage::Estonian, "Estonian", "Estonian"},
    {SystemLanguage::Faroese, "Faroese", "Faroese"},
    {SystemLanguage::Finnish, "Finnish", "Finnish"},
    {SystemLanguage::French, "French", "French"},
    {SystemLanguage::German, "German", "German"},
    {SystemLanguage::Greek, "Greek", "Greek"},
    {SystemLanguage::Hebrew, "Hebrew", "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian", "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic", "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian", "Indonesian"},
    {SystemLanguage::Italian, "Italian", "Italian"},
    {SystemLanguage::Japanese, "Japanese", "Japanese"},
    {SystemLanguage::Korean, "Korean", "Korean"},
    {SystemLanguage::Latvian, "Latvian", "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian", "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian", "Norwegian"},
    {SystemLanguage::Polish, "Polish", "Polish"},
    {SystemLanguage::Portuguese, "Portuguese", "Portuguese"},
    {SystemLanguage::Romanian, "Romanian", "Romanian"},
    {SystemLanguage::Russian, "Russian", "Russian"},
    {SystemLanguage::SerboCroatian, "Serbo-Croatian", "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak", "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian", "Slovenian"},
    {SystemLanguage::Spanish, "Spanish", "Spanish"},
    {SystemLanguage::Swedish, "Swedish", "Swedish"},
    {SystemLanguage::Thai, "Thai", "Thai"},
    {SystemLanguage::Turkish, "Turkish", "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian", "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese", "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "Chinese (Simplified)", "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "Chinese (Traditional)", "ChineseTraditional"},
    {SystemLanguage::Unknown, "Unknown", "Unknown"},
}};

struct CodeEntry {
  std::string_view code;  // ISO 639 language code, lower case
  SystemLanguage language;
};

// Old codes (iw, in) are still met in some locale settings.
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},      {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},  {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A locale split into its language and the part that picks a Chinese script:
// "zh_TW.UTF-8@x" gives "zh" and "tw"; "zh-Hant-HK" gives "zh" and "hant".
struct LocaleParts {
  std::string language;
  std::string region;
};

LocaleParts Split(std::string_view locale) {
  // The encoding and modifier never change the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto sep = locale.find_first_of("_-");
  LocaleParts parts{Lower(locale.substr(0, sep)), ""};
  if (sep != std::string_view::npos) {
    std::string_view rest = locale.substr(sep + 1);
    parts.region = Lower(rest.substr(0, rest.find_first_of("_-")));
  }
  return parts;
}

std::optional<SystemLanguage> FromCode(const LocaleParts& parts) {
  if (parts.language == "zh") {
    const std::string& r = parts.region;
    if (r == "cn" || r == "sg" || r == "hans") return SystemLanguage::ChineseSimplified;
    if (r == "tw" || r == "hk" || r == "hant") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
  }
  for (const auto& entry : kCodes) {
    if (entry.code == parts.language) return entry.language;
  }
  return std::nullopt;
}

}  // namespace

std::string_view LanguageName(SystemLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  return index < kLanguages.size() ? kLanguages[index].name : "Unknown";
}

std::optional<SystemLanguage> ParseLanguage(std::string_view nameOrLocale) {
  const std::string_view text = Trim(nameOrLocale);
  if (text.empty()) return std::nullopt;
  const std::string lower = Lower(text);
  for (const auto& entry : kLanguages) {
    if (lower == Lower(entry.name) || lower == Lower(entry.identifier)) return entry.language;
  }
  if (lower == "c" || lower == "posix" || lower.rfind("c.", 0) == 0) return SystemLanguage::Unknown;
  return FromCode(Split(text));
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // LANGUAGE is a list of preferences: the first non-empty entry counts.
  std::string_view first = locale;
  while (!first.empty()) {
    const auto colon = first.find(':');
    const std::string_view entry = Trim(first.substr(0, colon));
    if (!entry.empty()) {
      first = entry;
      break;
    }
    first = colon == std::string_view::npos ? std::string_view{} : first.substr(colon + 1);
  }
  if (first.empty()) return SystemLanguage::Unknown;
  return FromCode(Split(first)).value_or(SystemLanguage::Unknown);
}

SystemLanguage LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    // A LANGUAGE of only colons names nothing and lets the next variable speak.
    if (value && std::string_view(value).find_first_not_of(": \t") != std::string_view::npos) {
      return LanguageFromLocale(value);
    }
  }
  return SystemLanguage::Unknown;
}

}  // namespace fw
