/*
 * Chooses the storage backend by the URL's prefix and throws for an unknown one.
 */
#include "server/store.h"

#include <stdexcept>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    // Drops the seven characters of "sqlite:", so "sqlite::memory:" leaves ":memory:".
    const std::string path = url.substr(7);
    if (path.empty()) throw std::runtime_error("sqlite: needs a file name, as in sqlite:/var/lib/kestrumble/lb.db");
    return std::make_unique<SqliteStore>(path);
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return std::make_unique<PostgresStore>(url);
  // Quotes only what precedes the first colon, keeping any password after it out of the message.
  throw std::runtime_error("unknown database '" + url.substr(0, url.find(':')) +
                           "': use sqlite:PATH or postgresql://...");
}

}  // namespace server
