// Session tickets: a player identifier and an expiry, signed with HMAC-SHA256.
// Any replica holding the same secret accepts any other replica's tickets,
// so the service keeps no session state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/hmac_key.h"

namespace server {

class TicketSigner {
 public:
  /// `secret` must be at least 16 bytes; `lifetime_seconds` is how long a ticket lives.
  explicit TicketSigner(std::string secret, std::int64_t lifetime_seconds = 24 * 3600);

  /// `now` is Unix time in seconds.
  std::string Issue(const std::string& player_id, std::int64_t now) const;
  /// The player identifier of a well-formed, correctly signed, unexpired ticket.
  std::optional<std::string> Verify(const std::string& ticket, std::int64_t now) const;

 private:
  HmacSha256Key key_;
  std::int64_t lifetime_;
};

/// Unix time in seconds.
std::int64_t UnixNow();

}  // namespace server
