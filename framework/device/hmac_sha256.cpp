/*
 * Computes SHA-256 over bytes fed in pieces, and HMAC on top of it. Sha256State gathers input into
 * a 64-byte block and folds each full block into hash_; Finish pads the rest and writes the
 * digest. A state serves one message: Update as often as needed, then Finish once, since padding
 * alters the running hash. HmacSha256 runs two such states, the second over the first one's
 * digest.
 */
#include "framework/device/hmac_sha256.h"

#include <bit>
#include <cstddef>

namespace fw {

namespace {

constexpr std::size_t kBlock = 64;

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Streams bytes through the compression function a block at a time.
class Sha256State {
 public:
  void Update(std::string_view data) {
    for (char c : data) {
      block_[filled_++] = static_cast<std::uint8_t>(c);
      // Compress sets filled_ back to 0, so between calls there is always room for at least one
      // byte.
      if (filled_ == kBlock) Compress();
    }
    length_ += data.size();
  }

  Sha256Digest Finish() {
    // The length counts message bytes only, without the padding added below.
    const std::uint64_t bits = length_ * 8;
    block_[filled_++] = 0x80;
    // The last 8 bytes of the final block hold the bit length. After 55 message bytes filled_ is
    // 56 and the length still fits; after 56 it is 57, so this block is zero-filled and
    // compressed, and the length goes into another.
    if (filled_ > kBlock - 8) {
      while (filled_ < kBlock) block_[filled_++] = 0;
      Compress();
    }
    while (filled_ < kBlock - 8) block_[filled_++] = 0;
    // Most significant byte first: a 3-byte message ends in seven zero bytes and then 24.
    for (int i = 7; i >= 0; --i) block_[filled_++] = static_cast<std::uint8_t>(bits >> (8 * i));
    Compress();
    Sha256Digest out{};
    for (std::size_t i = 0; i < 8; ++i) {
      for (std::size_t b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(hash_[i] >> (24 - 8 * b));
    }
    return out;
  }

 private:
  void Compress() {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
      // Words are read big-endian by shifts, so the result doesn't depend on the machine's byte
      // order.
      w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
             std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 64; ++i) {
      const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = hash_;
    for (std::size_t i = 0; i < 64; ++i) {
      const std::uint32_t s1 = std::rotr(v[4], 6) ^ std::rotr(v[4], 11) ^ std::rotr(v[4], 25);
      const std::uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const std::uint32_t t1 = v[7] + s1 + choose + kRound[i] + w[i];
      const std::uint32_t s0 = std::rotr(v[0], 2) ^ std::rotr(v[0], 13) ^ std::rotr(v[0], 22);
      const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      // The right side is built in full from the old values before it is assigned, so the eight
      // words shift along without temporaries.
      v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (std::size_t i = 0; i < 8; ++i) hash_[i] += v[i];
    filled_ = 0;
  }

  std::array<std::uint32_t, 8> hash_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, kBlock> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;
};

std::string_view AsText(const Sha256Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

}  // namespace

Sha256Digest Sha256(std::string_view data) {
  Sha256State state;
  state.Update(data);
  return state.Finish();
}

Sha256Digest HmacSha256(std::string_view key, std::string_view data) {
  std::array<char, kBlock> padded{};
  // A key of exactly 64 bytes is used as it is. hashedKey is a named local because useKey may view
  // its bytes.
  const Sha256Digest hashedKey = key.size() > kBlock ? Sha256(key) : Sha256Digest{};
  const std::string_view useKey = key.size() > kBlock ? AsText(hashedKey) : key;
  for (std::size_t i = 0; i < useKey.size(); ++i) padded[i] = useKey[i];

  std::array<char, kBlock> inner{}, outer{};
  for (std::size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(padded[i] ^ 0x36);
    outer[i] = static_cast<char>(padded[i] ^ 0x5c);
  }
  // The padded key must go in before the data, and the outer pass takes the finished inner digest,
  // so this order is fixed.
  Sha256State first;
  first.Update({inner.data(), inner.size()});
  first.Update(data);
  const Sha256Digest innerDigest = first.Finish();
  Sha256State second;
  second.Update({outer.data(), outer.size()});
  second.Update(AsText(innerDigest));
  return second.Finish();
}

}  // namespace fw
