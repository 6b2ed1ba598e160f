#include "framework/device/hmac_sha256.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>   // Required for: EVP_sha256, the reference
#include <openssl/hmac.h>  // Required for: HMAC, the reference
#include <openssl/sha.h>   // Required for: SHA256, the reference

#include <string>

namespace {

std::string Bytes(const unsigned char* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }
std::string Bytes(const fw::Sha256Digest& d) { return Bytes(d.data(), d.size()); }

// Text of any length whose bytes are not all alike, so a misplaced byte shows.
std::string Pattern(std::size_t length, unsigned seed) {
  std::string s(length, '\0');
  for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 3)) & 0xFF);
  return s;
}

std::string ReferenceSha256(const std::string& data) {
  unsigned char out[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
  return Bytes(out, sizeof out);
}

std::string ReferenceHmac(const std::string& key, const std::string& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), out, &length);
  return Bytes(out, length);
}

// Every length over the padding's turning points (55/56 bytes, one block,
// two blocks) and past them.
TEST(Sha256, MatchesTheReferenceAtEveryLengthUpToThreeBlocks) {
  for (std::size_t length = 0; length <= 200; ++length) {
    const std::string data = Pattern(length, 1);
    EXPECT_EQ(Bytes(fw::Sha256(data)), ReferenceSha256(data)) << "length " << length;
  }
}

TEST(HmacSha256, MatchesTheReferenceForShortBlockSizedAndLongKeys) {
  for (std::size_t keyLength : {0, 1, 31, 63, 64, 65, 131}) {
    for (std::size_t length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000}) {
      const std::string key = Pattern(keyLength, 2), data = Pattern(length, 3);
      EXPECT_EQ(Bytes(fw::HmacSha256(key, data)), ReferenceHmac(key, data))
          << "key " << keyLength << " bytes, data " << length << " bytes";
    }
  }
}

}  // namespace
