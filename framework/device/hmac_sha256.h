// HMAC-SHA256 in plain C++, so the device id needs no crypto library: the
// browser build would otherwise compile one whole for this single hash.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fw {

using Sha256Digest = std::array<std::uint8_t, 32>;

/// SHA-256 of data.
Sha256Digest Sha256(std::string_view data);
/// HMAC-SHA256 of data under key (any length; a key longer than a block is hashed first).
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

}  // namespace fw
