// An HMAC-SHA256 key prepared once: every ticket is signed or checked with
// the same secret, so the digest lookup and the hashing of the padded key
// are done here, and each MAC starts from a copy of the keyed state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_mac_ctx_st;

namespace server {

class HmacSha256Key {
 public:
  explicit HmacSha256Key(std::string_view key);
  /// Raw 32-byte HMAC-SHA256 of `data`; safe to call from several threads at once.
  std::string Sign(std::string_view data) const;

 private:
  std::shared_ptr<evp_mac_ctx_st> keyed_;  // never changed after construction, only copied
};

}  // namespace server
