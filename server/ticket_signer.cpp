/*
 * Issues and checks tickets made of a base64url body, a dot and a base64url signature. The body
 * encodes k1:PLAYER:EXPIRY, and the signature covers the encoded body, so Verify can check it
 * before decoding or parsing the payload. Callers pass in the time, and neither method changes the
 * signer.
 */
#include "server/ticket_signer.h"

#include <chrono>
#include <charconv>
#include <stdexcept>

#include "server/crypto.h"

namespace server {
namespace {
// Bumped if the payload layout ever changes, so old tickets fail cleanly.
constexpr char kVersion[] = "k1";
// Bounds the decoding and hashing spent on a ticket before its signature is known.
constexpr std::size_t kMaxTicketLength = 512;

// Called in the initializer list, so a short secret throws before the key is built.
const std::string& CheckedSecret(const std::string& secret) {
  if (secret.size() < 16) throw std::invalid_argument("ticket secret must be at least 16 bytes");
  return secret;
}
}  // namespace

TicketSigner::TicketSigner(std::string secret, std::int64_t lifetime_seconds)
    : key_(CheckedSecret(secret)), lifetime_(lifetime_seconds) {}

std::string TicketSigner::Issue(const std::string& player_id, std::int64_t now) const {
  const std::string payload = std::string(kVersion) + ":" + player_id + ":" + std::to_string(now + lifetime_);
  const std::string body = Base64UrlEncode(payload);
  return body + "." + Base64UrlEncode(key_.Sign(body));
}

std::optional<std::string> TicketSigner::Verify(const std::string& ticket, std::int64_t now) const {
  if (ticket.size() > kMaxTicketLength) return std::nullopt;
  const auto dot = ticket.find('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string body = ticket.substr(0, dot);
  std::string mac;
  if (!Base64UrlDecode(ticket.substr(dot + 1), mac)) return std::nullopt;
  if (!ConstantTimeEquals(mac, key_.Sign(body))) return std::nullopt;
  std::string payload;
  if (!Base64UrlDecode(body, payload)) return std::nullopt;
  const auto first = payload.find(':');
  // The last colon starts the expiry, so a player identifier may contain colons: "k1:a:b:1700"
  // gives player "a:b".
  const auto last = payload.rfind(':');
  if (first == std::string::npos || first == last || payload.substr(0, first) != kVersion) return std::nullopt;
  std::int64_t expiry = 0;
  const char* begin = payload.data() + last + 1;
  const char* end = payload.data() + payload.size();
  const auto [ptr, ec] = std::from_chars(begin, end, expiry);
  // The whole remainder must be a number: "17x" stops at the x and is refused.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  // A ticket is already expired in the second equal to its expiry.
  if (now >= expiry) return std::nullopt;
  std::string player = payload.substr(first + 1, last - first - 1);
  if (player.empty()) return std::nullopt;
  return player;
}

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace server
