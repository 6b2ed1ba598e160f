// kestrumble-server: the online leaderboard over HTTP. See docs/server.md.
#include <sys/resource.h>  // Required for: setrlimit (descriptors for many connections)

#include <csignal>
#include <iostream>
#include <thread>

#include "server/database_url.h"
#include "server/http_api.h"
#include "server/secret_file.h"
#include "server/server_options.h"
#include "server/service.h"
#include "server/store.h"

namespace {

// Every open connection is a descriptor; the soft limit (often 1024) would
// refuse players long before memory or threads run short.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = server::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    const bool help = error == server::ServerUsage();
    (help ? std::cout : std::cerr) << error;
    return help ? 0 : 2;
  }
  if (options->show_version) {
    std::cout << server::ServerVersionText();
    return 0;
  }

  // SIGTERM and SIGINT are taken by one thread with sigwait, so the stop
  // runs as ordinary code; they are blocked before any other thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  RaiseOpenFileLimit();

  std::unique_ptr<server::Service> service;
  std::string where;
  try {
    const std::string url = options->db_url.empty() ? server::DefaultDatabaseUrl() : options->db_url;
    // Show the database without the credentials a URL may hold.
    where = server::RedactDatabaseUrl(url);
    server::TicketSigner signer(server::ResolveTicketSecret(options->secret_file), options->ticket_lifetime_seconds);
    service = std::make_unique<server::Service>(server::OpenStore(url), std::move(signer), options->service);
  } catch (const std::exception& e) {
    std::cerr << "kestrumble-server: " << e.what() << "\n";
    return 1;
  }

  server::HttpApi api(*service, options->http);
  if (!api.Bind()) return 1;
  std::cout << "kestrumble-server listening on http://" << options->http.host << ":" << api.port() << " (" << where
            << ")";
  if (api.metrics_port() > 0) std::cout << ", metrics on port " << api.metrics_port();
  std::cout << std::endl;

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    std::cout << "kestrumble-server: stopping, finishing requests in flight" << std::endl;
    api.Stop();
  });
  api.Run();
  // Run returned by itself (not through a signal): wake the stopper.
  if (stopper.joinable()) {
    // Not a kill: the stopper has SIGTERM blocked and takes it with sigwait.
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
  }
  service.reset();  // commits queued submissions before the store closes
  std::cout << "kestrumble-server: stopped" << std::endl;
  return 0;
}
