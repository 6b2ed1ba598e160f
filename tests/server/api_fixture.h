// A kestrumble-server in the test's own process, on 127.0.0.1 and a free
// port, over a store the test can switch off.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "server/http_api.h"
#include "server/verified_scores.h"
#include "test_stores.h"

namespace server::testing {

// Builds the stack from the store up to a listening thread. The API is built on the service and
// the optional verifier, so the members stand in that order and are destroyed in reverse.
class ApiServer {
 public:
  /// With `verifier`, scores of the page's statistic are stored only through their replay.
  explicit ApiServer(HttpOptions options = Defaults(), ScoreVerifier* verifier = nullptr,
                     VerificationOptions verification = {}, ServiceOptions service = {}) {
    auto store = std::make_unique<SwitchableStore>(std::make_unique<SqliteStore>(":memory:"));
    // The move below empties the local pointer, so the plain one for store() is taken first.
    store_ = store.get();
    service_ = std::make_unique<Service>(std::move(store), TicketSigner(std::string(32, 'k')), std::move(service));
    options.host = "127.0.0.1";
    options.port = 0;
    if (verifier) verified_ = std::make_unique<VerifiedScores>(*service_, *verifier, verification);
    api_ = std::make_unique<HttpApi>(*service_, options);
    api_->SetVerifiedScores(verified_.get());
    // Binding comes before the thread starts, so the port is known once the constructor returns,
    // and a failed bind throws with no thread to join.
    if (!api_->Bind()) throw std::runtime_error("cannot bind a test port");
    thread_ = std::thread([this] { api_->Run(); });
  }
  ~ApiServer() {
    // Stop has to come before the join, which waits for Run to return.
    api_->Stop();
    thread_.join();
  }
  static HttpOptions Defaults() {
    HttpOptions o;
    o.rate_limit = 0;
    o.threads = 2;
    o.workers = 8;
    return o;
  }

  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", api_->port());
    c.set_read_timeout(10, 0);
    return c;
  }
  httplib::Client MetricsClient() const {
    httplib::Client c("127.0.0.1", api_->metrics_port());
    c.set_read_timeout(10, 0);
    return c;
  }
  int port() const { return api_->port(); }
  SwitchableStore& store() { return *store_; }
  HttpApi& api() { return *api_; }
  VerifiedScores* verified() { return verified_.get(); }

 private:
  SwitchableStore* store_;
  std::unique_ptr<Service> service_;
  std::unique_ptr<VerifiedScores> verified_;
  std::unique_ptr<HttpApi> api_;
  std::thread thread_;
};

inline nlohmann::json Json(const httplib::Result& r) {
  // No response gives null, and a body that is not JSON gives a discarded value instead of an
  // exception.
  return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

}  // namespace server::testing
