/*
 * Passes bytes both ways between clients on a loopback port and a target port on the same machine,
 * so that a test can break the path and mend it. Listen opens the port, and a thread in Loop
 * accepts clients, gives each its own connection to the target and copies what arrives to the
 * other side. Cut closes the listener and all pairs; Restore listens again. The test's thread and
 * the loop share the listener and the pairs under mutex_.
 */
#include "tcp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace reliability_test {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  return a;
}

}  // namespace

TcpProxy::TcpProxy(int targetPort) : targetPort_(targetPort) {
  if (Listen()) thread_ = std::thread([this] { Loop(); });
}

TcpProxy::~TcpProxy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  Cut();
}

bool TcpProxy::Listen() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = Loopback(port_);  // port_ 0 the first time, the same port afterwards
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return false;
  }
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  // Remembers the port the system chose, so that Restore comes back where clients already look.
  port_ = ntohs(a.sin_port);
  std::lock_guard lock(mutex_);
  listener_ = fd;
  return true;
}

void TcpProxy::Cut() {
  std::lock_guard lock(mutex_);
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
  for (auto [a, b] : pairs_) {
    ::close(a);
    ::close(b);
  }
  pairs_.clear();
}

void TcpProxy::Restore() {
  {
    std::lock_guard lock(mutex_);
    if (listener_ >= 0) return;
  }
  Listen();
}

void TcpProxy::Loop() {
  // Bounded: a test ends long before; stop_ ends it at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  char buffer[16384];
  while (!stop_ && std::chrono::steady_clock::now() < deadline) {
    std::unique_lock lock(mutex_);
    std::vector<pollfd> fds;
    if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
    for (auto [a, b] : pairs_) {
      fds.push_back({a, POLLIN, 0});
      fds.push_back({b, POLLIN, 0});
    }
    // Released while polling, so Cut and Restore need not wait for the poll to end.
    lock.unlock();
    if (fds.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // The 20 ms limit lets the loop notice stop_ and a restored listener even when nothing
    // arrives.
    if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
    lock.lock();
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (p.fd == listener_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int db = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback(targetPort_);
        if (::connect(db, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
          ::close(db);
          ::close(client);
          continue;
        }
        pairs_.emplace_back(client, db);
        continue;
      }
      for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (p.fd != it->first && p.fd != it->second) continue;
        const int to = p.fd == it->first ? it->second : it->first;
        const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
        // End of stream, an error or a short send closes both sides. MSG_NOSIGNAL turns a write to
        // a closed socket into an error instead of a signal that would kill the test program.
        if (n <= 0 || ::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
          ::close(it->first);
          ::close(it->second);
          pairs_.erase(it);
        }
        break;
      }
    }
  }
}

}  // namespace reliability_test
