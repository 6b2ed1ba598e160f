/*
 * Turns each wire request into one browser fetch and hands the reply to the caller's callback. The
 * returned sender copies everything the fetch points at into a heap Pending and passes it along as
 * userData. Finished, registered for success and error alike, reads the reply, closes the fetch,
 * calls back and frees the Pending.
 */
#include "framework/platform/web/fetch_leaderboard_client.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

namespace fw {
namespace {

// What one fetch carries until its answer: the strings its attributes point into.
struct Pending {
  std::function<void(WireAnswer)> done;
  std::string url;
  std::string body;
  std::vector<std::string> header_text;
  std::vector<const char*> headers;
};

void Finished(emscripten_fetch_t* fetch) {
  auto* pending = static_cast<Pending*>(fetch->userData);
  WireAnswer answer;
  answer.status = fetch->status;
  if (fetch->data && fetch->numBytes > 0) answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  // Status 0 means no HTTP reply came, so only then is a failure text set; a 404 or 500 reaches
  // the caller as a plain status.
  if (answer.status == 0) answer.failure = fetch->readyState == 4 ? "no answer from the service" : "the request timed out";
  // The body had to be copied first: closing releases fetch->data.
  emscripten_fetch_close(fetch);
  pending->done(std::move(answer));
  delete pending;
}

}  // namespace

WireSender BrowserFetchSender(std::string base_url, std::chrono::milliseconds timeout) {
  while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
  return [base_url, timeout](const LeaderboardWireRequest& request, const std::string& ticket,
                             std::function<void(WireAnswer)> done) {
    auto* pending = new Pending;
    pending->done = std::move(done);
    pending->url = base_url + request.path;
    pending->body = request.body;
    pending->header_text = {"Content-Type", request.content_type};
    if (request.authenticated) {
      pending->header_text.push_back("Authorization");
      pending->header_text.push_back("Bearer " + ticket);
    }
    // Pointers are taken only once header_text is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (const auto& h : pending->header_text) pending->headers.push_back(h.c_str());
    // The null ends the alternating name and value list.
    pending->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout.count());
    attr.requestHeaders = pending->headers.data();
    if (!pending->body.empty()) {
      attr.requestData = pending->body.data();
      attr.requestDataSize = pending->body.size();
    }
    attr.userData = pending;
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    emscripten_fetch(&attr, pending->url.c_str());
  };
}

}  // namespace fw
