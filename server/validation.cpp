/*
 * Tests player input one rule at a time and returns the message of the first rule broken; display
 * names are delegated to the framework's functions.
 */
#include "server/validation.h"

#include <limits>

#include "framework/text/display_name.h"

namespace server {
std::string TrimDisplayName(std::string_view name) { return fw::TrimDisplayName(name); }

std::string CheckDisplayName(std::string_view name) { return fw::CheckDisplayName(name); }

std::string CheckStatisticName(std::string_view name) {
  if (name.empty() || name.size() > kStatisticNameMaxLength)
    return "statistic name must be 1 to 64 characters";
  for (char c : name) {
    // Explicit ranges ignore the locale, and the bytes of a non-ASCII letter fall outside all of
    // them.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return "statistic name may hold only letters, digits and underscores";
  }
  return {};
}

std::string CheckStatisticValue(std::int64_t value) {
  // The 64-bit parameter lets 2147483648 arrive whole and be refused instead of wrapping to a
  // negative.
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
