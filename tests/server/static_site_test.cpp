// The web game's files at /play/: what is served, what is refused, and how
// it is cached and compressed.
#include "server/static_site.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace server {
namespace {

// Returns the first header with exactly this name, case included. A missing header gives an empty
// string, which the tests use to expect that none was sent.
std::string Header(const StaticResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return "";
}

class StaticSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(web());
    test_support::WriteFile(web() / "index.html", "<html>page</html>");
    // The three variants hold different text, not real compressed data, so the body alone tells
    // which file was served.
    test_support::WriteFile(web() / "kestrumble.0123456789abcdef.wasm", "wasm-bytes");
    test_support::WriteFile(web() / "kestrumble.0123456789abcdef.wasm.gz", "gz-bytes");
    test_support::WriteFile(web() / "kestrumble.0123456789abcdef.wasm.br", "br-bytes");
    test_support::WriteFile(web() / ".secret.txt", "hidden");
    test_support::WriteFile(folder_ / "outside.txt", "outside the root");
    // The link has an ordinary name inside the root, so only its target can be the reason to
    // refuse it.
    std::filesystem::create_symlink(folder_ / "outside.txt", web() / "link.txt");
  }
  std::filesystem::path web() const { return folder_ / "web"; }
  // Builds a new site for each request, so no answer depends on an earlier one. A path the site
  // does not handle is recorded as a failure, and an empty response lets the test go on.
  StaticResponse Get(const std::string& path, const std::string& encoding = "") const {
    auto r = StaticSite(web()).Serve({path, encoding, "", false});
    EXPECT_TRUE(r.has_value()) << path;
    return r.value_or(StaticResponse{});
  }

  test_support::TempFolder folder_;
};

TEST_F(StaticSiteTest, ServesOnlyPlainNamesInsideTheRoot) {
  // A null body means that only the status is checked. In the table, %2e%2e is the percent-encoded
  // form of two dots.
  struct Case {
    const char* path;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"/play/", 200, "<html>page</html>"},
      {"/play/index.html", 200, "<html>page</html>"},
      {"/play/../outside.txt", 404, nullptr},
      {"/play/%2e%2e/outside.txt", 404, nullptr},
      {"/play/.secret.txt", 404, nullptr},
      {"/play/link.txt", 404, nullptr},  // a symbolic link out of the root
      {"/play//index.html", 404, nullptr},
      {"/play/missing.js", 404, nullptr},
      {"/play/index.exe", 404, nullptr},  // no type we serve
  };
  for (const auto& c : cases) {
    const StaticResponse r = Get(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    if (c.body) {
      EXPECT_EQ(r.body, c.body) << c.path;
    }
  }
  // Outside /play the site returns no response at all, which differs from a 404: the path is not
  // its to answer.
  EXPECT_FALSE(StaticSite(web()).Serve({"/v1/leaderboard", "", "", false}).has_value());
  // Without the final slash, a browser would resolve the page's relative links against / and not
  // /play/, hence the redirect.
  const StaticResponse moved = Get("/play");
  EXPECT_EQ(moved.status, 301);
  EXPECT_EQ(Header(moved, "Location"), "/play/");
}

TEST_F(StaticSiteTest, ThePageRevalidatesAndCarriesItsPolicyHashedFilesLiveLong) {
  const StaticResponse page = Get("/play/");
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  // With no-cache a browser may keep the page but must ask again before using it.
  EXPECT_EQ(Header(page, "Cache-Control"), "no-cache");
  EXPECT_NE(Header(page, "Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos);
  EXPECT_EQ(Header(page, "Content-Security-Policy").find("unsafe-inline"), std::string::npos);

  const StaticResponse wasm = Get("/play/kestrumble.0123456789abcdef.wasm");
  EXPECT_EQ(wasm.content_type, "application/wasm");
  // 31536000 seconds is 365 days, and immutable tells the browser not to ask again in that time.
  EXPECT_EQ(Header(wasm, "Cache-Control"), "public, max-age=31536000, immutable");

  // The third field carries the ETag the client already has. As it still matches, the answer is
  // 304 without a body.
  const StaticResponse again = *StaticSite(web()).Serve({"/play/", "", Header(page, "ETag"), false});
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());
}

TEST_F(StaticSiteTest, SendsTheBestCompressionTheClientAccepts) {
  struct Case {
    const char* accept;
    const char* encoding;
    const char* body;
  };
  // Brotli wins over gzip wherever it stands in the list, and a weight of zero, written 0 or 0.0,
  // rules an encoding out. When nothing acceptable is left, the plain file is sent.
  const Case cases[] = {
      {"", "", "wasm-bytes"},
      {"gzip", "gzip", "gz-bytes"},
      {"gzip, deflate, br", "br", "br-bytes"},
      {"br;q=0, gzip", "gzip", "gz-bytes"},
      {"br;q=0.0, gzip;q=0", "", "wasm-bytes"},
      {"gzip;q=0.5", "gzip", "gz-bytes"},
  };
  for (const auto& c : cases) {
    const StaticResponse r = Get("/play/kestrumble.0123456789abcdef.wasm", c.accept);
    EXPECT_EQ(Header(r, "Content-Encoding"), c.encoding) << c.accept;
    EXPECT_EQ(r.body, c.body) << c.accept;
    // Sent even with the plain file, so that a shared cache does not give one client's encoding to
    // another that cannot read it.
    EXPECT_EQ(Header(r, "Vary"), "Accept-Encoding");
  }
}

TEST_F(StaticSiteTest, AnUnbuiltGameSaysHowToBuildIt) {
  const auto r = StaticSite(folder_ / "nowhere").Serve({"/play/", "", "", false});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->status, 404);
  EXPECT_NE(r->body.find("make web"), std::string::npos);
}

TEST(StaticSiteNames, HashedNamesAreSixteenHexDigitsBeforeTheExtension) {
  // A match earns the year-long caching tested above, so a name wrongly taken as hashed would
  // leave browsers with an old file.
  EXPECT_TRUE(StaticSite::IsHashedName("kestrumble.0123456789abcdef.wasm"));
  EXPECT_FALSE(StaticSite::IsHashedName("kestrumble.wasm"));
  EXPECT_FALSE(StaticSite::IsHashedName("kestrumble.0123456789ABCDEF.wasm"));
  // The digits alone are not enough: some name must stand before them.
  EXPECT_FALSE(StaticSite::IsHashedName(".0123456789abcdef.js"));
}

}  // namespace
}  // namespace server
