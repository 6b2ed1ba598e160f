#include "server/ticket_signer.h"

#include <gtest/gtest.h>

#include "server/crypto.h"
#include "server/hmac_key.h"

#include <thread>
#include <vector>

namespace server {
namespace {

const std::string kSecret(40, 's');
constexpr std::int64_t kNow = 1'800'000'000;

TEST(Tickets, AnIssuedTicketNamesItsPlayerUntilItExpires) {
  TicketSigner signer(kSecret, 3600);
  const std::string t = signer.Issue("abc123", kNow);
  EXPECT_EQ(signer.Verify(t, kNow), "abc123");
  EXPECT_EQ(signer.Verify(t, kNow + 3599), "abc123");
  EXPECT_EQ(signer.Verify(t, kNow + 3600), std::nullopt);
}

TEST(Tickets, AnotherReplicaWithTheSameSecretAcceptsIt) {
  const std::string t = TicketSigner(kSecret).Issue("p1", kNow);
  EXPECT_EQ(TicketSigner(kSecret).Verify(t, kNow), "p1");
  EXPECT_EQ(TicketSigner(std::string(40, 'x')).Verify(t, kNow), std::nullopt);
}

TEST(Tickets, ForgedTamperedAndTruncatedTicketsAreRefused) {
  TicketSigner signer(kSecret);
  const std::string good = signer.Issue("victim", kNow);
  const std::string mine = signer.Issue("attacker", kNow);
  const auto dot = good.find('.');
  std::string flipped = good;
  flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
  const std::string forged_body = Base64UrlEncode("k1:victim:9999999999");
  const std::vector<std::string> bad = {
      "", ".", "garbage", good.substr(0, dot), good.substr(0, good.size() - 3), flipped,
      // someone else's signature on a payload of our choosing
      forged_body + mine.substr(mine.find('.')),
      // a payload re-signed with a guessed key
      forged_body + "." + Base64UrlEncode(HmacSha256("guess", forged_body)),
      good + "x", std::string(600, 'a') + "." + "b"};
  for (const auto& t : bad) EXPECT_EQ(signer.Verify(t, kNow), std::nullopt) << t;
}

TEST(Tickets, AMacSpelledAnotherWayIsRefused) {
  TicketSigner signer(std::string(32, 's'));
  const std::string good = signer.Issue("p1", kNow);
  ASSERT_TRUE(signer.Verify(good, kNow));
  // 32 MAC bytes end in a character with two unused bits: three other spellings.
  const char last = good.back();
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const auto v = alphabet.find(last);
  for (unsigned low = 1; low < 4; ++low) {
    std::string other = good;
    other.back() = alphabet[(v & ~3u) | low];
    EXPECT_EQ(signer.Verify(other, kNow), std::nullopt) << other;
  }
}

// A ticket must name someone: even one signed with the right key is refused without a player.
TEST(Tickets, ASignedTicketWithoutAPlayerIsRefused) {
  TicketSigner signer(kSecret);
  EXPECT_EQ(signer.Verify(signer.Issue("", kNow), kNow), std::nullopt);
  const std::string body = Base64UrlEncode("k1::9999999999");
  EXPECT_EQ(signer.Verify(body + "." + Base64UrlEncode(HmacSha256(kSecret, body)), kNow), std::nullopt);
}

TEST(Tickets, AShortSecretIsRefused) { EXPECT_THROW(TicketSigner("short"), std::invalid_argument); }

TEST(Crypto, Base64UrlRoundTripsEveryLength) {
  std::string data;
  for (int n = 0; n < 40; ++n) {
    std::string decoded;
    ASSERT_TRUE(Base64UrlDecode(Base64UrlEncode(data), decoded));
    EXPECT_EQ(decoded, data);
    data += static_cast<char>(n * 37);
  }
  std::string out;
  // "QQ" is the one spelling of "A" and "QUI" of "AB"; the others differ only in unused bits.
  EXPECT_TRUE(Base64UrlDecode("QQ", out));
  for (const char* other : {"QR", "QS", "QT", "QUJ", "QUL"}) EXPECT_FALSE(Base64UrlDecode(other, out)) << other;
  EXPECT_FALSE(Base64UrlDecode("ab+c", out));
  EXPECT_FALSE(Base64UrlDecode("abcde", out));
}

// The prepared key must give the one-shot MAC for keys shorter than, equal to
// and longer than SHA-256's block (a longer one is hashed first), also when
// several threads sign with it at once.
TEST(Tickets, APreparedKeySignsAsTheOneShotMac) {
  for (const std::string& key : {std::string(16, 'k'), std::string(64, 'b'), std::string(100, 'L')}) {
    const HmacSha256Key prepared(key);
    std::vector<std::string> data = {"", "k1:abc:1800003600", std::string(300, 'd')};
    for (const auto& d : data) EXPECT_EQ(prepared.Sign(d), HmacSha256(key, d)) << key.size() << " " << d.size();
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 200; ++i) {
          const std::string d = "player-" + std::to_string(t * 1000 + i);
          if (prepared.Sign(d) != HmacSha256(key, d)) ++wrong[t];
        }
      });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0)) << key.size();
  }
}

}  // namespace
}  // namespace server
