// The real kestrumble-server as a child process on 127.0.0.1 and a port of its
// choosing, for the tests that kill it, stop it, or take its database away.
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "child_process.h"

namespace reliability_test {

// Owns the child process and learns its port from its output. Tests check ready() before anything
// else, since a failed start is reported only there.
class ServerProcess {
 public:
  // Port 0 lets the system pick a free port, so servers can run side by side; the real number is
  // read from the line the server prints. If that line does not come in time, port_ stays 0 and
  // ready() is false.
  ServerProcess(const std::string& dbUrl, const std::string& secretFile) {
    child_ = std::make_unique<storage_test::ChildProcess>(std::vector<std::string>{
        KESTRUMBLE_BINARY_DIR "/app/kestrumble-server", "--listen", "127.0.0.1:0", "--db", dbUrl, "--secret-file",
        secretFile, "--rate-limit", "0", "--threads", "64"});
    if (!child_->WaitForLine("kestrumble-server listening on http://127.0.0.1:", std::chrono::minutes(3))) return;
    for (const auto& line : child_->lines()) {
      const auto at = line.find("127.0.0.1:");
      if (line.rfind("kestrumble-server listening", 0) == 0 && at != std::string::npos)
        port_ = std::stoi(line.substr(at + 10));
    }
  }
  bool ready() const { return port_ > 0; }
  int port() const { return port_; }
  // Gives each caller a client of its own, so every test thread can send over a separate
  // connection.
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(20, 0);
    c.set_tcp_nodelay(true);
    return c;
  }
  void Kill() { child_->Kill(); }
  void Signal(int sig) { child_->Signal(sig); }
  int Wait(std::chrono::milliseconds timeout) { return child_->Wait(timeout); }
  const std::vector<std::string>& lines() const { return child_->lines(); }

 private:
  std::unique_ptr<storage_test::ChildProcess> child_;
  int port_ = 0;
};

struct Account {
  std::string ticket, playerId;  // both empty when the login failed
};

/// Logs in, creating the account.
inline Account Login(httplib::Client& c, const std::string& customId) {
  const auto r = c.Post("/v1/login/custom", nlohmann::json{{"custom_id", customId}, {"create_account", true}}.dump(),
                        "application/json");
  if (!r || r->status != 200) return {};
  const auto j = nlohmann::json::parse(r->body);
  return {j.value("session_ticket", ""), j.value("player_id", "")};
}

inline httplib::Result Submit(httplib::Client& c, const std::string& ticket, int value) {
  // The inner braces make an array holding one object: {"statistics": [{"name": "KestrumbleScore",
  // "value": 5}]} for a value of 5.
  const nlohmann::json body = {{"statistics", {{{"name", "KestrumbleScore"}, {"value", value}}}}};
  return c.Post("/v1/player/statistics", {{"Authorization", "Bearer " + ticket}}, body.dump(), "application/json");
}

/// Every row of the board, page by page: player id -> value.
inline std::map<std::string, long long> WholeBoard(httplib::Client& c, const std::string& ticket) {
  std::map<std::string, long long> rows;
  // A page with fewer than 100 rows is the last. 250 rows take three requests, and so do 200, the
  // third coming back empty.
  for (int start = 0; start < 100000; start += 100) {
    const auto r = c.Get("/v1/leaderboard?statistic=KestrumbleScore&max=100&start=" + std::to_string(start),
                         {{"Authorization", "Bearer " + ticket}});
    // One failed page discards the rows already read, so a partial board is not mistaken for a
    // whole one; an empty map can thus mean a failure as well as no rows.
    if (!r || r->status != 200) return {};
    const auto entries = nlohmann::json::parse(r->body)["entries"];
    for (const auto& e : entries) rows[e["player_id"].get<std::string>()] = e["value"].get<long long>();
    if (entries.size() < 100) break;
  }
  return rows;
}

}  // namespace reliability_test
