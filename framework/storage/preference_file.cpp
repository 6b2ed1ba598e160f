/*
 * Turns a map of integer preferences into JSON text and back. Encoding puts each key in one of two
 * tables, by whether its bytes are valid UTF-8, and writes the others as hex; decoding checks the
 * version, then reads both tables through ReadValues into one map. The first failure sets the
 * error text and drops the whole result, so a caller gets all the values or none.
 */
#include "framework/storage/preference_file.h"

#include <climits>

#include <nlohmann/json.hpp>

namespace fw {

namespace {

// Decides which table a key goes to: the lead byte gives the number of continuation bytes, each
// adding six bits to the code point.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    char32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return false;
    if (i + extra >= s.size()) return false;  // truncated sequence
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below kMin[1] = 0x80, so they are refused as overlong.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// Accepts capitals too, though ToHex writes lower case; an empty string gives empty bytes, not
// nullopt.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// Adds to what `out` already holds and may leave it partly filled on failure; DecodePreferences
// then discards it.
bool ReadValues(const nlohmann::json& object, bool hexKeys, PreferenceValues& out, std::string* error) {
  if (!object.is_object()) {
    *error = "a value table is not an object";
    return false;
  }
  for (const auto& [key, value] : object.items()) {
    if (!value.is_number_integer()) {
      *error = "the value of \"" + key + "\" is not an integer";
      return false;
    }
    const auto n = value.get<long long>();
    // Tested apart from n: 18446744073709551615 is held unsigned and would become -1 as a long
    // long, passing the range check below.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) {
      *error = "the value of \"" + key + "\" is out of range";
      return false;
    }
    if (n < INT_MIN || n > INT_MAX) {
      *error = "the value of \"" + key + "\" is out of range";
      return false;
    }
    std::string name = key;
    if (hexKeys) {
      auto bytes = FromHex(key);
      if (!bytes) {
        *error = "a byte key is not hexadecimal";
        return false;
      }
      name = std::move(*bytes);
    }
    // A name already present is overwritten, so a byte key that spells an existing text key wins,
    // its table being read second.
    out[std::move(name)] = static_cast<int>(n);
  }
  return true;
}

}  // namespace

std::string EncodePreferences(const PreferenceValues& values) {
  // The ordered type keeps insertion order, so format_version stays at the top of the text.
  nlohmann::ordered_json doc;
  doc["format_version"] = kPreferenceFormatVersion;
  nlohmann::ordered_json text = nlohmann::ordered_json::object();
  nlohmann::ordered_json bytes = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) {
    if (IsValidUtf8(key)) {
      text[key] = value;
    } else {
      // dump throws on a string that is not UTF-8, hence the hex: the single byte FF becomes the
      // key "ff".
      bytes[ToHex(key)] = value;
    }
  }
  doc["values"] = std::move(text);
  if (!bytes.empty()) doc["byte_keys"] = std::move(bytes);
  return doc.dump(2) + "\n";
}

std::optional<PreferenceValues> DecodePreferences(std::string_view text, std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    *error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    *error = "not a JSON object";
    return std::nullopt;
  }
  const auto version = doc.find("format_version");
  if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != kPreferenceFormatVersion) {
    *error = "missing or unsupported format_version";
    return std::nullopt;
  }
  PreferenceValues values;
  const auto table = doc.find("values");
  if (table == doc.end()) {
    *error = "no \"values\" table";
    return std::nullopt;
  }
  if (!ReadValues(*table, false, values, error)) return std::nullopt;
  const auto bytes = doc.find("byte_keys");
  // A missing byte_keys table is no error, since EncodePreferences leaves it out when empty.
  if (bytes != doc.end() && !ReadValues(*bytes, true, values, error)) return std::nullopt;
  return values;
}

}  // namespace fw
