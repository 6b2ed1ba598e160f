// The web game's files at /play/, apart from any HTTP library: a path and
// the request's headers in, a status, headers and body out. Only plain
// names inside the web root are served (no "..", no hidden files, no
// symbolic link out of it). Files named NAME.<16 hex digits>.EXT never
// change and are cached for a year; the rest (the page, its script, the
// service worker) are revalidated on every load. A precompressed sidecar
// (FILE.br, FILE.gz) is sent when the client accepts it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct StaticRequest {
  std::string path;             ///< decoded path, as "/play/index.html"
  std::string accept_encoding;  ///< the Accept-Encoding header, or ""
  std::string if_none_match;    ///< the If-None-Match header, or ""
  bool head = false;            ///< HEAD: the headers without the body
};

struct StaticResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string content_type = "text/plain; charset=utf-8";
};

class StaticSite {
 public:
  /// `root`: the folder of the built web game; it may be absent (every
  /// request then answers 404 saying how to build it).
  StaticSite(std::filesystem::path root, std::string mount = "/play/");

  /// The answer for a path under the mount ("/play" itself redirects to
  /// "/play/"), or nothing for a path outside it.
  std::optional<StaticResponse> Serve(const StaticRequest& request) const;

  /// The policy the game's page needs: its own scripts and wasm, its own
  /// origin for data and the leaderboard, nothing inline, nothing framed.
  static const char* ContentSecurityPolicy();
  static std::string_view ContentTypeOf(std::string_view file_name);
  static bool IsHashedName(std::string_view file_name);

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string mount_;
};

/// Where the built web game is when --web-root is not given: build/web/
/// beside the build the executable runs from, else the installed copy.
std::filesystem::path DefaultWebRoot();

}  // namespace server
