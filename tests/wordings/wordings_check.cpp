/*
 * Walks the wordings table label by label and turns each fault into a line of text, carrying on so
 * that one run reports them all. For each entry the field names are compared with the expected set
 * first, then each value must pass as visible text before its characters are looked up in the
 * font. The helpers append to one list of problems that CheckWordings owns and returns.
 */
#include "wordings_check.h"

#include <cstdio>
#include <set>

namespace kestrumble {

namespace {

constexpr std::string_view kHeader = "leaderboard_header";
// Built during static initialisation, so another file's static initialiser must not call
// CheckWordings.
const std::vector<std::string> kHeaderFields = {"tx_occidental", "tx_korean", "tx_russian", "tx_chinese",
                                                "tx_japanese"};

// Each code point gets a leading space and at least four hex digits: 0x41 becomes " U+0041",
// 0x10000 becomes " U+10000". Eight digits at most, so 16 bytes are enough.
std::string CodePoints(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(cp));
    out += buf;
  }
  return out;
}

// True for an empty string too, as nothing is found in it.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A value must be a string with something visible in it.
bool CheckText(const std::string& where, const nlohmann::json& value, std::vector<std::string>& problems) {
  // Has to come before the get below, which throws on a value of another type.
  if (!value.is_string()) {
    problems.push_back(where + ": not a string");
    return false;
  }
  if (Blank(value.get<std::string>())) {
    problems.push_back(where + ": empty");
    return false;
  }
  return true;
}

// Looks both ways, so renaming "Czech_" to "Czeck_" gives two problems: one missing, one unknown.
void CheckFields(const std::string& label, const nlohmann::json& entry, const std::vector<std::string>& fields,
                 std::vector<std::string>& problems) {
  std::set<std::string> expected(fields.begin(), fields.end());
  for (const std::string& field : fields)
    if (!entry.contains(field)) problems.push_back(label + "." + field + ": missing");
  for (const auto& [field, value] : entry.items())
    if (!expected.contains(field)) problems.push_back(label + "." + field + ": unknown field");
}

}  // namespace

const std::vector<std::string>& WordingFields() {
  static const std::vector<std::string> fields = {
      "Bulgarian_", "Czech_",     "Danish_",   "Dutch_",      "English_",    "Estonian_", "Finnish_",
      "French_",    "German_",    "Greek_",    "Italian_",    "Japanese_",   "Korean_",   "Latvian_",
      "Lithuanian_", "Norwegian_", "Polish_",  "Portuguese_", "Romanian_",   "Russian_",  "Slovak_",
      "Slovenian_", "Spanish_",   "Swedish_",  "ChineseSimplified_", "Hungarian_"};
  return fields;
}

// A name not listed here, even a misspelt one, falls through to "Occidental".
std::string_view FontForField(std::string_view field) {
  if (field == "Bulgarian_" || field == "Russian_") return "Bulgarian";
  if (field == "Greek_") return "Greek";
  if (field == "Japanese_") return "Japanese";
  if (field == "Korean_") return "Korean";
  if (field == "ChineseSimplified_") return "ChineseSimplified";
  return "Occidental";
}

std::vector<std::string> CheckWordings(const nlohmann::json& table, const fw::FontLibrary& fonts) {
  std::vector<std::string> problems;
  if (!table.is_object()) return {"the table is not a JSON object"};
  for (const auto& [label, entry] : table.items()) {
    if (!entry.is_object()) {
      problems.push_back(label + ": not an object");
      continue;
    }
    bool header = label == kHeader;
    CheckFields(label, entry, header ? kHeaderFields : WordingFields(), problems);
    for (const auto& [field, value] : entry.items()) {
      std::string where = label + "." + field;
      // Skipping here also protects the get<std::string> below from a value that isn't a string.
      if (!CheckText(where, value, problems)) continue;
      std::string_view font = header ? fw::FontLibrary::kPlain : FontForField(field);
      auto missing = fonts.MissingGlyphs(font, value.get<std::string>());
      if (!missing.empty()) problems.push_back(where + ": font " + std::string(font) + " lacks" + CodePoints(missing));
    }
  }
  // The header is the one label required by name; other labels are checked only if present.
  if (!table.contains(kHeader)) problems.push_back(std::string(kHeader) + ": missing");
  return problems;
}

}  // namespace kestrumble
