/*
 * Hashes, signs, draws random bytes and converts to and from text, on top of OpenSSL and the
 * kernel's generator. The functions share only two constant alphabets. A failing library or
 * generator throws runtime_error, while malformed base64url is reported by returning false.
 */
#include "server/crypto.h"

#include <openssl/crypto.h>  // CRYPTO_memcmp
#include <openssl/evp.h>     // EVP_sha256
#include <openssl/hmac.h>    // HMAC

#include <sys/random.h>  // getrandom

#include <cerrno>
#include <stdexcept>

namespace server {
namespace {
constexpr char kHex[] = "0123456789abcdef";
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string ToHex(const unsigned char* p, std::size_t n) {
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    // High nibble first: 0x3A becomes "3a".
    out[2 * i] = kHex[p[i] >> 4];
    out[2 * i + 1] = kHex[p[i] & 15];
  }
  return out;
}
}  // namespace

std::string Sha256Hex(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return ToHex(md, len);
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), md, &len))
    throw std::runtime_error("HMAC-SHA256 failed");
  // Built with an explicit length, since a MAC may contain zero bytes.
  return std::string(reinterpret_cast<char*>(md), len);
}

std::string RandomHex(std::size_t bytes) {
  // Straight from the kernel's generator: OpenSSL's own generator would have
  // to seed itself from it first, which costs a starting game more than all
  // the identifiers and keys it ever asks for.
  std::string raw(bytes, '\0');
  std::size_t got = 0;
  while (got < bytes) {
    // A call may return fewer bytes than asked, so each pass continues at got; one interrupted by
    // a signal (EINTR) is tried again.
    const ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR) throw std::runtime_error("no secure random bytes available");
  }
  return ToHex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

std::string Base64UrlEncode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                       (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
    out += kB64[(v >> 18) & 63]; out += kB64[(v >> 12) & 63]; out += kB64[(v >> 6) & 63]; out += kB64[v & 63];
  }
  // One byte left fills two characters, the second ending in four zero bits: "M" (0x4D) gives
  // "TQ". No padding follows.
  if (i + 1 == data.size()) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16;
    out += kB64[(v >> 18) & 63]; out += kB64[(v >> 12) & 63];
  } else if (i + 2 == data.size()) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8);
    out += kB64[(v >> 18) & 63]; out += kB64[(v >> 12) & 63]; out += kB64[(v >> 6) & 63];
  }
  return out;
}

// "TQ" decodes to "M", but "TR" is refused because its spare bits are 0001. After a false return,
// out may hold some decoded bytes.
bool Base64UrlDecode(std::string_view in, std::string& out) {
  // A single leftover character carries 6 bits, less than a byte, so no encoding has this length.
  if (in.size() % 4 == 1) return false;
  out.clear();
  unsigned acc = 0;
  int bits = 0;
  for (char c : in) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-') v = 62;
    else if (c == '_') v = 63;
    else return false;
    // Old bits are never cleared: they shift off the top of the unsigned value, and at most the
    // low 12 are in use.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // The last character's unused low bits must be zero: otherwise four
  // spellings would decode to the same bytes, and a MAC would have several.
  return (acc & ((1u << bits) - 1)) == 0;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
