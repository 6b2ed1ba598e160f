// The service's rules for what players send: display names, statistic names
// and values, custom identifiers. Each check returns an empty string when the
// input is fine, or a reason a player can read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

constexpr std::size_t kStatisticNameMaxLength = 64;
constexpr std::size_t kCustomIdMaxBytes = 256;

/// The display-name rules the game's name field also follows (see
/// framework/text/display_name.h): trim first, then check.
std::string TrimDisplayName(std::string_view name);
std::string CheckDisplayName(std::string_view name);
/// 1 to 64 ASCII letters, digits and underscores.
std::string CheckStatisticName(std::string_view name);
/// 0 up to the largest 32-bit signed integer.
std::string CheckStatisticValue(std::int64_t value);
/// Non-empty, at most 256 bytes; its content is never echoed back.
std::string CheckCustomId(std::string_view custom_id);

}  // namespace server
