/*
 * Runs RedactDatabaseUrl over URLs with user info, URLs with query parameters and keyword=value
 * strings, comparing each result with the exact text expected. Hosts, database names and user
 * names given as parameters must come through unchanged, as must addresses that hold no
 * credential.
 */
#include "server/database_url.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(DatabaseUrl, EveryFormOfCredentialIsRedacted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://kb:s3cret@db:5432/kb", "postgresql://***@db:5432/kb"},
      {"postgresql://kb:p@ss@db/kb", "postgresql://***@db/kb"},
      {"postgresql://db/kb?user=kb&password=s3cret", "postgresql://db/kb?user=kb&password=***"},
      {"postgres://db/kb?sslpassword=s3cret&sslmode=require", "postgres://db/kb?sslpassword=***&sslmode=require"},
      {"postgresql://db/kb?PassFile=/home/kb/.pgpass", "postgresql://db/kb?PassFile=***"},
      {"host=db user=kb password=s3cret dbname=kb", "host=db user=kb password=*** dbname=kb"},
      {"host=db password = 's3 cret\\' x' dbname=kb", "host=db password = *** dbname=kb"},
      {"host=db sslpassword=s3cret passfile=/p sslkey=/k", "host=db sslpassword=*** passfile=*** sslkey=***"},
      {"sqlite:/var/lib/kestrumble/lb.sqlite3", "sqlite:/var/lib/kestrumble/lb.sqlite3"},
      {"postgresql://db/kb", "postgresql://db/kb"},
  };
  for (const auto& [url, shown] : cases) {
    EXPECT_EQ(RedactDatabaseUrl(url), shown) << url;
    // This catches a leak even if the expected text above were wrong: the s3cret samples and the
    // quoted one with a space all begin with s3.
    EXPECT_EQ(RedactDatabaseUrl(url).find("s3"), std::string::npos) << url;
  }
}

}  // namespace
}  // namespace server
