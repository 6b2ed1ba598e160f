/*
 * Answers a request path with a status, headers and body. Serve drives the file-local helpers in a
 * fixed order: mount, path segments, extension, location on disk, cache headers, encoding, body.
 * The file system is not touched until the name has passed the segment and extension checks. The
 * object keeps only its root and mount, and each request looks at the disk afresh. DefaultWebRoot
 * stands apart and finds a folder to use as the root.
 */
#include "server/static_site.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace server {

namespace {

struct TypeOf {
  std::string_view extension;
  std::string_view type;
  bool compressible;
};

// Also the list of what may be served: Serve answers 404 for an extension without a row. The array
// size must equal the number of rows, because a spare row would have an empty extension, which
// FindType matches to any non-empty name.
constexpr std::array<TypeOf, 13> kTypes = {{
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".wasm", "application/wasm", true},
    {".data", "application/octet-stream", true},
    {".json", "application/json", true},
    {".webmanifest", "application/manifest+json", true},
    {".svg", "image/svg+xml", true},
    {".otf", "font/otf", true},
    {".png", "image/png", false},
    {".ico", "image/x-icon", false},
    {".txt", "text/plain; charset=utf-8", true},
    {".map", "application/json", true},
}};

// The name must be longer than the extension, so a bare ".html" has no type. The pointer refers to
// the static table and stays valid.
const TypeOf* FindType(std::string_view name) {
  for (const auto& t : kTypes)
    if (name.size() > t.extension.size() && name.substr(name.size() - t.extension.size()) == t.extension) return &t;
  return nullptr;
}

// no-store keeps an error or redirect out of caches, so a file that appears later is seen at once.
StaticResponse Plain(int status, std::string text) {
  StaticResponse r;
  r.status = status;
  r.body = std::move(text);
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

// A name segment we serve: letters, digits, '-', '_' and '.', never leading
// with a dot (no "..", no hidden files).
bool PlainSegment(std::string_view s) {
  // Refusing an empty segment also turns away "a//b" and a trailing slash.
  if (s.empty() || s.front() == '.' || s.size() > 128) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// True when the header lists `coding` with a weight above zero.
bool Accepts(std::string_view header, std::string_view coding) {
  std::size_t pos = 0;
  // With <= an empty header still gets one pass, over an empty item that matches nothing; pos then
  // moves past the end and the loop stops.
  while (pos <= header.size()) {
    std::size_t end = header.find(',', pos);
    if (end == std::string_view::npos) end = header.size();
    std::string_view item = header.substr(pos, end - pos);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const std::size_t semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == coding) {
      if (semi == std::string_view::npos) return true;
      std::string_view params = item.substr(semi + 1);
      const std::size_t q = params.find("q=");
      if (q == std::string_view::npos) return true;
      std::string_view weight = params.substr(q + 2);
      // q=0, q=0.0, q=0.000: refused; anything else is a yes.
      bool zero = !weight.empty() && weight.front() == '0';
      // For 0.5 the '.' leaves zero true and the '5' clears it, so the coding is accepted; for
      // 0.000 nothing clears it.
      for (std::size_t i = 1; zero && i < weight.size() && weight[i] != ' ' && weight[i] != ';'; ++i)
        zero = weight[i] == '.' || weight[i] == '0';
      return !zero;
    }
    pos = end + 1;
  }
  return false;
}

// Returns nullopt when the file cannot be opened or read. An empty file sets the fail bit on text,
// not on in, so it gives an empty string.
std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace

StaticSite::StaticSite(std::filesystem::path root, std::string mount) : root_(std::move(root)), mount_(std::move(mount)) {}

const char* StaticSite::ContentSecurityPolicy() {
  return "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
         "connect-src 'self'; worker-src 'self'; manifest-src 'self'; media-src 'self' blob:; base-uri 'none'; "
         "form-action 'none'; frame-ancestors 'none'";
}

std::string_view StaticSite::ContentTypeOf(std::string_view file_name) {
  const TypeOf* t = FindType(file_name);
  return t ? t->type : "application/octet-stream";
}

bool StaticSite::IsHashedName(std::string_view name) {
  // NAME.<16 hex>.EXT
  const std::size_t last = name.rfind('.');
  // The last dot needs at least 18 characters before it: one of name, a dot and 16 digits. In
  // "app.0123456789abcdef.js" last is 20 and dot is 3. The check also keeps the subtraction below
  // from wrapping.
  if (last == std::string_view::npos || last < 18) return false;
  const std::size_t dot = last - 17;
  if (name[dot] != '.') return false;
  for (std::size_t i = dot + 1; i < last; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return dot > 0;
}

std::optional<StaticResponse> StaticSite::Serve(const StaticRequest& request) const {
  // Relies on the mount ending in a slash, which is the character dropped here.
  const std::string_view bare = std::string_view(mount_).substr(0, mount_.size() - 1);  // "/play"
  if (request.path == bare) {
    StaticResponse r = Plain(301, "moved to " + mount_ + "\n");
    r.headers.emplace_back("Location", mount_);
    return r;
  }
  if (request.path.rfind(mount_, 0) != 0) return std::nullopt;
  std::string rest = request.path.substr(mount_.size());
  if (rest.empty()) rest = "index.html";

  std::filesystem::path relative;
  std::size_t pos = 0;
  // For "a/b.js" pos goes 0, 2, 7 and the loop ends. For "a/" it stops at 2, equal to the size, so
  // the empty last segment is seen and refused.
  while (pos <= rest.size()) {
    std::size_t end = rest.find('/', pos);
    if (end == std::string::npos) end = rest.size();
    const std::string_view segment = std::string_view(rest).substr(pos, end - pos);
    if (!PlainSegment(segment)) return Plain(404, "no such file\n");
    relative /= std::string(segment);
    pos = end + 1;
  }
  const std::string name = relative.filename().string();
  const TypeOf* type = FindType(name);
  if (!type) return Plain(404, "no such file\n");

  std::error_code ec;
  // The root is resolved too, so that a root reached through a link still compares equal to the
  // start of the resolved file path.
  const std::filesystem::path base = std::filesystem::weakly_canonical(root_, ec);
  if (ec || !std::filesystem::is_directory(base, ec))
    return Plain(404, "the web game is not built here; run make web (or give the server --web-root DIR)\n");
  const std::filesystem::path file = std::filesystem::weakly_canonical(base / relative, ec);
  // Symbolic links may not lead out of the web root.
  auto [rootEnd, fileIt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  // The comparison goes by path component, so /srv/web is not taken for a parent of /srv/web2/x,
  // as a string prefix would be. The ec tested first comes from resolving the file.
  if (ec || rootEnd != base.end() || !std::filesystem::is_regular_file(file, ec)) return Plain(404, "no such file\n");

  const auto size = std::filesystem::file_size(file, ec);
  const auto mtime = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  // Built from metadata alone, so a revalidation never reads the file.
  const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(mtime) + "\"";

  StaticResponse r;
  r.content_type = std::string(type->type);
  const bool hashed = IsHashedName(name);
  // The long value is 365 days in seconds. no-cache lets a browser keep its copy but makes it ask
  // first, which the 304 below answers.
  r.headers.emplace_back("Cache-Control", hashed ? "public, max-age=31536000, immutable" : "no-cache");
  r.headers.emplace_back("ETag", etag);
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  if (type->extension == ".html") {
    r.headers.emplace_back("Content-Security-Policy", ContentSecurityPolicy());
    r.headers.emplace_back("Referrer-Policy", "no-referrer");
  }
  // Sent even when no sidecar is used, so that a shared cache does not hand a compressed body to a
  // client that cannot decode it.
  if (type->compressible) r.headers.emplace_back("Vary", "Accept-Encoding");
  if (!request.if_none_match.empty() && request.if_none_match == etag) {
    r.status = 304;
    return r;
  }

  std::filesystem::path send = file;
  if (type->compressible) {
    // Order is preference: br wins over gzip when both are accepted and present, whatever their
    // weights. Without a usable sidecar the file itself is sent.
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
      std::filesystem::path side = file;
      side += suffix;
      if (Accepts(request.accept_encoding, coding) && std::filesystem::is_regular_file(side, ec)) {
        send = side;
        r.headers.emplace_back("Content-Encoding", coding);
        break;
      }
    }
  }
  if (!request.head) {
    auto body = ReadWhole(send);
    // Starts a new response, which drops the Content-Encoding that would mislabel this plain text.
    if (!body) return Plain(500, "the file could not be read\n");
    r.body = std::move(*body);
  }
  return r;
}

std::filesystem::path DefaultWebRoot() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // build/<preset>/app/kestrumble-server -> build/web
    const std::filesystem::path built = exe.parent_path().parent_path().parent_path() / "web";
    // Looks for the page itself, so a folder without one is passed over.
    if (std::filesystem::is_regular_file(built / "index.html", ec)) return built;
    // <prefix>/bin/kestrumble-server -> <prefix>/share/kestrumble-server/web (the package's copy)
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "kestrumble-server" / "web";
    if (std::filesystem::is_regular_file(installed / "index.html", ec)) return installed;
  }
  // Relative to the working directory and unchecked; if it is absent, Serve explains how to build
  // the game.
  return "build/web";
}

}  // namespace server
