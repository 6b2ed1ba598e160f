// A database location as it may be shown: every credential a PostgreSQL URL
// or keyword string can carry (user:pass@, password=, sslpassword=, a
// passfile path, an sslkey path) is replaced by "***".
#pragma once

#include <string>

namespace server {

std::string RedactDatabaseUrl(const std::string& url);

}  // namespace server
