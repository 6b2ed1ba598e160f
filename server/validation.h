// The service's rules for what players send: display names, statistic names
// and values, custom identifiers. Each check returns an empty string when the
// input is fine, or a reason a player can read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

constexpr int kDisplayNameMaxCodePoints = 25;
constexpr std::size_t kStatisticNameMaxLength = 64;
constexpr std::size_t kCustomIdMaxBytes = 256;

/// 1 to 25 code points of valid UTF-8; no control, zero-width or bidirectional
/// formatting characters (they let one name disguise itself as another).
std::string CheckDisplayName(std::string_view name);
/// 1 to 64 ASCII letters, digits and underscores.
std::string CheckStatisticName(std::string_view name);
/// 0 up to the largest 32-bit signed integer.
std::string CheckStatisticValue(std::int64_t value);
/// Non-empty, at most 256 bytes; its content is never echoed back.
std::string CheckCustomId(std::string_view custom_id);

}  // namespace server
