/*
 * Checks how the server gets its settings from a list of flags and how it obtains the ticket
 * secret. The flag tests call the parser alone: it returns options, or returns nothing and leaves
 * the reason in the error string. The secret tests use a real temporary folder and the process
 * environment, so file creation, permissions and the fallback to the environment are exercised as
 * they happen.
 */
#include "server/server_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server/secret_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace server {
namespace {

TEST(ServerOptions, DefaultsListenOnLoopback8080) {
  std::string error;
  auto o = ParseServerOptions({}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->http.host, "127.0.0.1");
  EXPECT_EQ(o->http.port, 8080);
  EXPECT_TRUE(o->db_url.empty());
  EXPECT_FALSE(o->secret_file);
}

TEST(ServerOptions, ReadsEveryFlag) {
  std::string error;
  auto o = ParseServerOptions({"--listen", "0.0.0.0:9000", "--db", "postgresql://kb@db/kb", "--secret-file", "/s",
                               "--rate-limit", "0", "--threads", "32", "--cache-ttl-ms", "250"},
                              error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->http.host, "0.0.0.0");
  EXPECT_EQ(o->http.port, 9000);
  EXPECT_EQ(o->db_url, "postgresql://kb@db/kb");
  EXPECT_EQ(o->secret_file->string(), "/s");
  EXPECT_EQ(o->http.rate_limit, 0);
  EXPECT_EQ(o->http.threads, 32);
  EXPECT_EQ(o->service.cache_ttl.count(), 250);
  // The brackets separate the address's own colons from the one before the port, and the host is
  // kept without them.
  auto v6 = ParseServerOptions({"--listen", "[::1]:8080"}, error);
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->http.host, "::1");
}

TEST(ServerOptions, BadFlagsGiveAReason) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--listen", "8080"}, {"--listen", "h:99999"}, {"--listen"}, {"--threads", "0"},
        {"--rate-limit", "-1"}, {"--frobnicate", "1"}, {"stray"}}) {
    // Declared anew for each case, so a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(ParseServerOptions(args, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ServerOptions, HelpAndVersionStopBeforeAnyOtherFlag) {
  std::string error;
  EXPECT_FALSE(ParseServerOptions({"--listen", "h:1", "--help"}, error));
  EXPECT_EQ(error, ServerUsage());
  // This --listen lacks its value and would be refused if it were read, so success shows that
  // parsing stopped at --version.
  auto o = ParseServerOptions({"--version", "--listen"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->show_version);
  EXPECT_FALSE(ParseServerOptions({"--listen", "--version"}, error)) << "--version is not a port";
}

TEST(TicketSecret, IsCreatedPrivateOnceAndReadBack) {
  test_support::TempFolder folder;
  const auto dir = folder.path();
  const auto file = dir / "sub" / "ticket_secret";
  const std::string first = LoadOrCreateSecretFile(file);
  EXPECT_GE(first.size(), 32u);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits, leaving 0600: read and write for the owner, nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  EXPECT_EQ(LoadOrCreateSecretFile(file), first);
  EXPECT_EQ(ResolveTicketSecret(file), first);

  test_support::WriteFile(dir / "short", "tooshort\n");
  EXPECT_THROW(LoadOrCreateSecretFile(dir / "short"), std::runtime_error);
}

TEST(TicketSecret, TheEnvironmentServesWhenNoFileIsNamed) {
  const std::string value(40, 'e');
  ::setenv("KESTRUMBLE_TICKET_SECRET", value.c_str(), 1);
  // A failed EXPECT does not end the test, so the variable is removed from the process either way.
  EXPECT_EQ(ResolveTicketSecret(std::nullopt), value);
  ::unsetenv("KESTRUMBLE_TICKET_SECRET");
}

}  // namespace
}  // namespace server
