/*
 * Turns the command line into a ServerOptions value and supplies the usage text, the version text
 * and the default database URL. ParseServerOptions walks the arguments once from left to right
 * over a default-constructed struct, so a repeated flag overrides its earlier value, while
 * --statistic collects a list. The small parsers accept only input that is consumed whole and not
 * negative; each branch then adds its own range. A value that fails its check falls through the
 * chain to one shared error message.
 */
#include "server/server_options.h"

#include <algorithm>
#include <charconv>

#include "server/secret_file.h"
#include "server/validation.h"

namespace server {
namespace {

// The pointer test rejects trailing text: "5x" parses as 5 but stops at the x, so it fails. "nan"
// parses too, yet fails the comparison with 0. Use `out` only when the result is true, since "-1"
// is written to it before being refused.
bool ParseNumber(const std::string& s, double& out) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && out >= 0;
}

// A value too large for long long is reported through `ec`, so it is refused rather than wrapped.
// Spaces and a leading plus sign are refused as well, because from_chars skips neither.
bool ParseInt(const std::string& s, long long& out) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && out >= 0;
}

}  // namespace

// The defaults quoted here are plain text, separate from the initializers in the option structs,
// so a changed default has to be changed in both places; 86400 is the 24 * 3600 of
// ticket_lifetime_seconds.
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
         "  --threads N               network threads serving every connection (default one per core)\n"
         "  --workers N               threads for requests that wait on the database (default 4 per core, >= 16)\n"
         "  --statistic NAME          a statistic that exists, repeatable (default KestrumbleScore); others are 404\n"
         "  --metrics-listen HOST:PORT  where /metrics is served, or off (default 127.0.0.1, the API port + 1)\n"
         "  --max-connections-per-address N  open connections one address may hold, 0 for no cap (default 256)\n"
         "  --header-timeout N        seconds a request may take to send its headers (default 10)\n"
         "  --body-timeout N          seconds a request may take to send its body (default 10)\n"
         "  --drain-timeout N         seconds a stop lets requests in flight finish (default 10)\n"
         "  --verify-replays          store a score only when its replay reproduces it (the default)\n"
         "  --accept-unverified       take scores as the client tells them (a private server)\n"
         "  --verify-workers N        replays played at once (default one per core)\n"
         "  --verify-queue N          replays waiting beyond those; past it 503 (default four per worker)\n"
         "  --rate-limit N            requests per second per client address, 0 for none (default 50)\n"
         "  --rate-burst N            requests a client may send at once (default 100)\n"
         "  --cache-ttl-ms N          how stale the in-memory top of a board may get (default 1000)\n"
         "  --ticket-lifetime N       seconds a session ticket stays valid (default 86400)\n"
         "  --keep-alive N            seconds an idle connection is kept open (default 5)\n"
         "  --web-root DIR            the built web game served at /play/ (default: build/web beside this build)\n"
         "  --help                    show this help and exit\n"
         "  --version                 show the version and exit\n";
}

// Splits at the last colon, so "[::1]:8080" gives "[::1]" and 8080, and the brackets are then
// dropped to leave "::1". `host` and `port` are written only after every check has passed, so a
// refused value leaves both as they were.
bool ParseHostPort(const std::string& value, std::string& host, int& port) {
  long long n = 0;
  const auto colon = value.rfind(':');
  // The colon tests come first because npos + 1 would wrap to 0 and parse the whole string as a
  // port. The upper bound makes the later cast to int lossless; port 0 is accepted.
  if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), n) || n > 65535) return false;
  host = value.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  port = static_cast<int>(n);
  return true;
}

// An empty result covers both --help and a real mistake; the two differ only in the text left in
// `error`.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
  bool statistics_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Flags that take no value are handled before the check for a following argument; otherwise a
    // final --help would be reported as needing a value.
    if (flag == "--help" || flag == "-h") {
      error = ServerUsage();
      return std::nullopt;
    }
    if (flag == "--verify-replays" || flag == "--accept-unverified") {
      o.verify_replays = flag == "--verify-replays";
      continue;
    }
    // Returns at once: later arguments are not examined and the page statistic below is not
    // adjusted.
    if (flag == "--version") {
      o.show_version = true;
      return o;
    }
    // The rfind with position 0 is a prefix test. A last argument starting with "--" is told it
    // needs a value even if its name is unknown; anything else is called unexpected.
    if (i + 1 >= args.size()) {
      error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unexpected argument " + flag;
      return std::nullopt;
    }
    // Takes the next argument whatever it looks like, so "--db --threads" makes "--threads" the
    // database URL. The extra increment keeps the loop from reading the value as a flag.
    const std::string& value = args[++i];
    long long n = 0;
    double d = 0;
    if (flag == "--listen") {
      if (!ParseHostPort(value, o.http.host, o.http.port)) {
        error = "--listen wants HOST:PORT, as in 127.0.0.1:8080";
        return std::nullopt;
      }
    } else if (flag == "--metrics-listen") {
      if (value == "off") {
        o.http.metrics_host = "off";
      } else if (!ParseHostPort(value, o.http.metrics_host, o.http.metrics_port)) {
        error = "--metrics-listen wants HOST:PORT or off, as in 127.0.0.1:9090";
        return std::nullopt;
      }
    } else if (flag == "--statistic" && CheckStatisticName(value).empty()) {
      // The first --statistic replaces the built-in list and later ones add to it, with repeats
      // dropped: A, B, A gives A, B. The order matters, because the first name may become the page
      // statistic.
      if (!statistics_given) o.service.statistics.clear();
      statistics_given = true;
      if (std::find(o.service.statistics.begin(), o.service.statistics.end(), value) == o.service.statistics.end())
        o.service.statistics.push_back(value);
    } else if (flag == "--workers" && ParseInt(value, n) && n > 0 && n <= 4096) {
      // The upper limits in these conditions also keep the narrowing casts from changing the
      // number.
      o.http.workers = static_cast<int>(n);
    } else if (flag == "--max-connections-per-address" && ParseInt(value, n) && n <= 1000000) {
      o.http.max_connections_per_address = static_cast<int>(n);
    } else if (flag == "--header-timeout" && ParseInt(value, n) && n > 0 && n <= 3600) {
      o.http.header_timeout_seconds = static_cast<int>(n);
    } else if (flag == "--body-timeout" && ParseInt(value, n) && n > 0 && n <= 3600) {
      o.http.body_timeout_seconds = static_cast<int>(n);
    } else if (flag == "--drain-timeout" && ParseInt(value, n) && n <= 3600) {
      // Unlike the header and body timeouts, 0 is accepted here.
      o.http.drain_seconds = static_cast<int>(n);
    } else if (flag == "--db") {
      o.db_url = value;
    } else if (flag == "--secret-file") {
      o.secret_file = value;
    } else if (flag == "--verify-workers" && ParseInt(value, n) && n > 0 && n <= 1024) {
      o.verification.workers = static_cast<int>(n);
    } else if (flag == "--verify-queue" && ParseInt(value, n) && n > 0 && n <= 100000) {
      o.verification.queue = static_cast<std::size_t>(n);
    } else if (flag == "--threads" && ParseInt(value, n) && n > 0 && n <= 1024) {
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
      // Reached by unknown flags and by known flags whose value failed its condition, so
      // "--threads 0" ends here as "bad option --threads 0".
      error = "bad option " + flag + " " + value + "\n" + ServerUsage();
      return std::nullopt;
    }
  }
  // Keeps page_statistic among the configured names. front() has an element to return because the
  // default list holds one name, and the branch that clears the list pushes a name straight after.
  if (std::find(o.service.statistics.begin(), o.service.statistics.end(), o.http.page_statistic) ==
      o.service.statistics.end())
    o.http.page_statistic = o.service.statistics.front();
  return o;
}

// KESTRUMBLE_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
std::string ServerVersionText() { return "kestrumble-server " KESTRUMBLE_VERSION "\n"; }

std::string DefaultDatabaseUrl() {
  const auto folder = DefaultDataFolder();
  // Only the server's own user may read the scores and the secret.
  if (!std::filesystem::exists(folder)) {
    // Only a folder created here gets its mode set to owner-only access; an existing one keeps the
    // mode its owner gave it. The mode is set afterwards because create_directories takes no
    // permissions, and it applies to the last folder, not to parents created on the way.
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  }
  return "sqlite:" + (folder / "leaderboard.sqlite3").string();
}

}  // namespace server
