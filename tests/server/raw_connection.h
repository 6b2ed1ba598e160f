// A bare TCP connection to 127.0.0.1 for sending exactly the bytes a hostile
// client would, and reading what comes back until the server closes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace server::testing {

class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      throw std::runtime_error("cannot connect to the test server");
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  /// False once the server has closed its side.
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  /// Everything the server sends until it closes, or until `limit` passes
  /// (then `closed` is false): the limit only bounds a broken server.
  std::string ReadUntilClosed(bool* closed = nullptr, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    if (closed) *closed = false;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return out;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return out;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        return out;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
  }

  /// Reads until `count` complete answers with Content-Length bodies arrived.
  std::string ReadAnswers(int count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Complete(out) < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  static int Complete(const std::string& s) {
    int count = 0;
    std::size_t pos = 0;
    for (;;) {
      const auto head_end = s.find("\r\n\r\n", pos);
      if (head_end == std::string::npos) return count;
      const auto cl = s.find("Content-Length: ", pos);
      std::size_t length = 0;
      if (cl != std::string::npos && cl < head_end) length = std::stoul(s.substr(cl + 16));
      if (s.size() < head_end + 4 + length) return count;
      pos = head_end + 4 + length;
      ++count;
    }
  }

  int fd_ = -1;
};

}  // namespace server::testing
