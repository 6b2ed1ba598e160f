// The preference file's text: a JSON object with a format version and the
// values by key, human-readable and editable by hand.
//
//   {"format_version": 1, "values": {"_credits": 3, "_score": 125}}
//
// Keys that are not valid UTF-8 cannot be JSON strings; they are kept under
// "byte_keys" with the key's bytes in hexadecimal, so no key is ever lost.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

using PreferenceValues = std::map<std::string, int, std::less<>>;

inline constexpr int kPreferenceFormatVersion = 1;

std::string EncodePreferences(const PreferenceValues& values);

/// Parses a preference file. On anything unexpected (bad JSON, an unknown
/// format version, a value that is not a 32-bit integer) returns nullopt and
/// sets *error to a short reason.
std::optional<PreferenceValues> DecodePreferences(std::string_view text, std::string* error);

}  // namespace fw
