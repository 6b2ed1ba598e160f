// Small wrappers over OpenSSL for what the service needs: hashing the custom
// identifiers, signing tickets, random identifiers and secrets.
#pragma once

#include <string>
#include <string_view>

namespace server {

/// Lower-case hex of SHA-256.
std::string Sha256Hex(std::string_view data);
/// Raw 32-byte HMAC-SHA256.
std::string HmacSha256(std::string_view key, std::string_view data);
/// `bytes` bytes from the system's secure random source, as lower-case hex.
std::string RandomHex(std::size_t bytes);
std::string Base64UrlEncode(std::string_view data);
/// False when `in` is not unpadded base64url.
bool Base64UrlDecode(std::string_view in, std::string& out);
/// Compares in time independent of where the inputs differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace server
