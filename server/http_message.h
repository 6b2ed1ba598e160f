// A request and its answer as plain values, so route handlers never see the
// HTTP library that carries them: a handler takes an HttpRequest and returns
// an HttpResponse, and can be tested without a socket.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;       ///< "GET", "POST", ...
  std::string path;         ///< the target before '?', as sent
  HeaderList query;         ///< decoded query parameters, in order
  HeaderList headers;       ///< header names in lower case
  std::string body;
  std::string remote_addr;  ///< the peer's address, without the port

  /// The first header of that (case-insensitive) name, or nullptr.
  const std::string* Header(std::string_view name) const;
  /// The first query parameter of that name.
  std::optional<std::string> Query(std::string_view name) const;
  bool HasQuery(std::string_view name) const { return Query(name).has_value(); }
};

struct HttpResponse {
  int status = 200;
  HeaderList headers;  ///< Content-Length and Connection are the transport's business
  std::string body;

  /// Replaces any header of that name.
  void Set(std::string_view name, std::string value);
  const std::string* Header(std::string_view name) const;
};

/// Splits a request target into its path and decoded query parameters.
/// False when the query holds a malformed percent escape.
bool SplitTarget(std::string_view target, std::string& path, HeaderList& query);

}  // namespace server
