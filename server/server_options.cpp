#include "server/server_options.h"

#include <charconv>

#include "server/secret_file.h"

namespace server {
namespace {

bool ParseNumber(const std::string& s, double& out) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && out >= 0;
}

bool ParseInt(const std::string& s, long long& out) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && out >= 0;
}

}  // namespace

std::string ServerUsage() {
  return "Usage: kestrumble-server [OPTION]...\n"
         "The online leaderboard of Kestrumble over HTTP: accounts, statistics and boards\n"
         "on SQLite or PostgreSQL. SIGTERM stops it after the requests in flight.\n"
         "\n"
         "Options:\n"
         "  --listen HOST:PORT        address to listen on (default 127.0.0.1:8080; port 0 picks one)\n"
         "  --db URL                  sqlite:PATH or postgresql://user@host:port/db\n"
         "                            (default: SQLite in $XDG_DATA_HOME/kestrumble or ~/.local/share/kestrumble)\n"
         "  --secret-file PATH        ticket signing secret; created with mode 0600 when absent\n"
         "                            (else KESTRUMBLE_TICKET_SECRET, else ticket_secret in the data folder)\n"
         "  --threads N               HTTP worker threads; each open connection holds one (default 8 per core, >= 64)\n"
         "  --rate-limit N            requests per second per client address, 0 for none (default 50)\n"
         "  --rate-burst N            requests a client may send at once (default 100)\n"
         "  --cache-ttl-ms N          how stale the in-memory top of a board may get (default 1000)\n"
         "  --ticket-lifetime N       seconds a session ticket stays valid (default 86400)\n"
         "  --keep-alive N            seconds an idle connection is kept open (default 5)\n"
         "  --web-root DIR            the built web game served at /play/ (default: build/web beside this build)\n"
         "  --help                    show this help and exit\n"
         "  --version                 show the version and exit\n";
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      error = ServerUsage();
      return std::nullopt;
    }
    if (flag == "--version") {
      o.show_version = true;
      return o;
    }
    if (i + 1 >= args.size()) {
      error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unexpected argument " + flag;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    long long n = 0;
    double d = 0;
    if (flag == "--listen") {
      const auto colon = value.rfind(':');
      if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), n) || n > 65535) {
        error = "--listen wants HOST:PORT, as in 127.0.0.1:8080";
        return std::nullopt;
      }
      o.http.host = value.substr(0, colon);
      if (o.http.host.size() > 2 && o.http.host.front() == '[' && o.http.host.back() == ']')
        o.http.host = o.http.host.substr(1, o.http.host.size() - 2);
      o.http.port = static_cast<int>(n);
    } else if (flag == "--db") {
      o.db_url = value;
    } else if (flag == "--secret-file") {
      o.secret_file = value;
    } else if (flag == "--threads" && ParseInt(value, n) && n > 0 && n <= 4096) {
      o.http.threads = static_cast<int>(n);
    } else if (flag == "--rate-limit" && ParseNumber(value, d)) {
      o.http.rate_limit = d;
    } else if (flag == "--rate-burst" && ParseNumber(value, d) && d >= 1) {
      o.http.rate_burst = d;
    } else if (flag == "--cache-ttl-ms" && ParseInt(value, n)) {
      o.service.cache_ttl = std::chrono::milliseconds(n);
    } else if (flag == "--ticket-lifetime" && ParseInt(value, n) && n > 0) {
      o.ticket_lifetime_seconds = n;
    } else if (flag == "--web-root" && !value.empty()) {
      o.http.web_root = value;
    } else if (flag == "--keep-alive" && ParseInt(value, n) && n <= 3600) {
      o.http.keep_alive_seconds = static_cast<int>(n);
    } else {
      error = "bad option " + flag + " " + value + "\n" + ServerUsage();
      return std::nullopt;
    }
  }
  return o;
}

std::string ServerVersionText() { return "kestrumble-server " KESTRUMBLE_VERSION "\n"; }

std::string DefaultDatabaseUrl() {
  const auto folder = DefaultDataFolder();
  std::filesystem::create_directories(folder);
  return "sqlite:" + (folder / "leaderboard.sqlite3").string();
}

}  // namespace server
