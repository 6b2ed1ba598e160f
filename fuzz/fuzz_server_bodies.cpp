// Every body and query the leaderboard server takes, sent over loopback to a
// real server on a SQLite database in memory: whatever arrives, the answer is
// 200 or a refusal in the API's one error shape (never a 500, a crash, a hang
// or undefined behaviour).
//
// The first byte picks the call; the rest is the body (POST) or the query
// string (GET). Calls other than login carry a valid ticket, so the fuzzer
// reaches the checks behind authentication.
#include <httplib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/http_api.h"
#include "server/service.h"
#include "server/sqlite_store.h"
#include "server/ticket_signer.h"

namespace {

struct Server {
  std::unique_ptr<server::Service> service;
  std::unique_ptr<server::HttpApi> api;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
  std::string ticket;

  Server() {
    service = std::make_unique<server::Service>(std::make_unique<server::SqliteStore>(":memory:"),
                                                server::TicketSigner(std::string(32, 'f')));
    server::HttpOptions options;
    options.host = "127.0.0.1";
    options.port = 0;
    options.rate_limit = 0;
    options.threads = 4;
    api = std::make_unique<server::HttpApi>(*service, options);
    if (!api->Bind()) std::abort();
    thread = std::thread([this] { api->Run(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", api->port());
    client->set_read_timeout(10, 0);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);  // a body sent after its headers would wait on Nagle otherwise
    auto r = client->Post("/v1/login/custom", R"({"custom_id":"fuzz-player","create_account":true})",
                          "application/json");
    if (!r || r->status != 200) std::abort();
    ticket = nlohmann::json::parse(r->body)["session_ticket"].get<std::string>();
  }
};

void Check(const httplib::Result& r, const char* route) {
  if (!r) {
    std::fprintf(stderr, "%s: no answer (%s)\n", route, httplib::to_string(r.error()).c_str());
    std::abort();
  }
  if (r->status == 200) return;
  const auto body = nlohmann::json::parse(r->body, nullptr, false);
  const bool shaped = body.is_object() && body.contains("error") && body.contains("message");
  if (r->status >= 500 || r->status < 400 || !shaped) {
    std::fprintf(stderr, "%s: answered %d %s\n", route, r->status, r->body.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server* s = new Server();  // one server for the whole run
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const httplib::Headers auth = {{"Authorization", "Bearer " + s->ticket}};
  switch (data[0] % 4) {
    case 0:
      Check(s->client->Post("/v1/login/custom", rest, "application/json"), "login");
      break;
    case 1:
      Check(s->client->Post("/v1/player/display-name", auth, rest, "application/json"), "display-name");
      break;
    case 2:
      Check(s->client->Post("/v1/player/statistics", auth, rest, "application/json"), "statistics");
      break;
    default: {
      // The query as the client would send it: every byte escaped, '=' and '&' kept.
      std::string query;
      for (unsigned char c : rest) {
        if (std::isalnum(c) || c == '=' || c == '&' || c == '_' || c == '-') {
          query += static_cast<char>(c);
        } else {
          char hex[4];
          std::snprintf(hex, sizeof hex, "%%%02X", c);
          query += hex;
        }
      }
      Check(s->client->Get("/v1/leaderboard?" + query, auth), "leaderboard");
      break;
    }
  }
  return 0;
}
