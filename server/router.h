// Maps a method and a path to a handler. Paths match exactly, or by prefix
// for routes added with AddPrefix (a folder such as "/play/"); the longest
// prefix wins. An unknown path answers 404, a known path with another method
// 405 with Allow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server/http_message.h"

namespace server {

using RouteHandler = std::function<HttpResponse(const HttpRequest&)>;

class Router {
 public:
  /// `may_block` false marks a handler cheap enough to run on a network
  /// thread (no database, no waiting); the others run on the worker pool.
  void Add(std::string method, std::string path, RouteHandler handler, bool may_block = true);
  void AddPrefix(std::string method, std::string prefix, RouteHandler handler, bool may_block = true);

  HttpResponse Dispatch(const HttpRequest& request) const;
  bool MayBlock(const HttpRequest& request) const;

 private:
  struct Entry {
    std::string method, path;
    bool prefix;
    bool may_block;
    RouteHandler handler;
  };
  const Entry* Match(const std::string& method, const std::string& path, bool* path_known) const;
  std::vector<Entry> entries_;
};

/// A JSON error body {"error": code, "message": message} with that status.
HttpResponse JsonError(int status, const std::string& code, const std::string& message);

}  // namespace server
