/*
 * Keeps the routes in one list and scans it for each request. Dispatch and MayBlock both choose
 * through Match, so the blocking flag and the handler come from the same entry. Nothing here
 * locks, so routes must be added before several threads start asking.
 */
#include "server/router.h"

#include <nlohmann/json.hpp>

namespace server {

void Router::Add(std::string method, std::string path, RouteHandler handler, bool may_block) {
  entries_.push_back({std::move(method), std::move(path), false, may_block, std::move(handler)});
}

void Router::AddPrefix(std::string method, std::string prefix, RouteHandler handler, bool may_block) {
  entries_.push_back({std::move(method), std::move(prefix), true, may_block, std::move(handler)});
}

const Router::Entry* Router::Match(const std::string& method, const std::string& path, bool* path_known) const {
  const Entry* best = nullptr;
  *path_known = false;
  for (const auto& e : entries_) {
    const bool hit = e.prefix ? path.compare(0, e.path.size(), e.path) == 0 : path == e.path;
    if (!hit) continue;
    *path_known = true;
    // The path already counts as known here, so a wrong method ends in 405, not 404. HEAD may use
    // a GET route.
    if (e.method != method && !(method == "HEAD" && e.method == "GET")) continue;
    // An exact route beats a prefix whatever their order: with "/play/" and "/play/a/" added,
    // "/play/a/x" takes the longer. On a tie the first added stays.
    if (!best || (!e.prefix && best->prefix) || (e.prefix && best->prefix && e.path.size() > best->path.size()))
      best = &e;
  }
  return best;
}

HttpResponse Router::Dispatch(const HttpRequest& request) const {
  bool known = false;
  if (const Entry* e = Match(request.method, request.path, &known)) return e->handler(request);
  if (!known) return JsonError(404, "no_route", "no such endpoint");
  std::string allow;
  for (const auto& e : entries_) {
    const bool hit = e.prefix ? request.path.compare(0, e.path.size(), e.path) == 0 : request.path == e.path;
    if (hit && allow.find(e.method) == std::string::npos) allow += (allow.empty() ? "" : ", ") + e.method;
  }
  HttpResponse r = JsonError(405, "method_not_allowed", "this endpoint does not take " + request.method);
  r.Set("Allow", allow);
  return r;
}

bool Router::MayBlock(const HttpRequest& request) const {
  bool known = false;
  const Entry* e = Match(request.method, request.path, &known);
  // No match gives false: the 404 or 405 answer calls no handler.
  return e && e->may_block;
}

HttpResponse JsonError(int status, const std::string& code, const std::string& message) {
  HttpResponse r;
  r.status = status;
  r.Set("Content-Type", "application/json");
  r.body = nlohmann::json{{"error", code}, {"message", message}}.dump();
  return r;
}

}  // namespace server
