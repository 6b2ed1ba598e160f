// A loopback TCP proxy in front of a database that a test can cut (every
// connection dropped, new ones refused) and restore, as a database server that
// goes away and comes back looks to its clients.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace reliability_test {

class TcpProxy {
 public:
  /// Listens on 127.0.0.1 and a free port, forwarding to 127.0.0.1:targetPort.
  explicit TcpProxy(int targetPort);
  ~TcpProxy();
  TcpProxy(const TcpProxy&) = delete;
  TcpProxy& operator=(const TcpProxy&) = delete;

  int port() const { return port_; }
  /// Drops every open connection and refuses new ones until Restore.
  void Cut();
  void Restore();

 private:
  void Loop();
  bool Listen();

  int targetPort_;
  int port_ = 0;
  std::mutex mutex_;
  int listener_ = -1;
  std::vector<std::pair<int, int>> pairs_;  // client side, database side
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace reliability_test
