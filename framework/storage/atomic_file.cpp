#include "framework/storage/atomic_file.h"

#include <cerrno>
#include <cstdio>  // Required for: std::rename

#include <fcntl.h>   // Required for: open
#include <unistd.h>  // Required for: write, fsync, close, unlink

namespace fw {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = LastError();
  ::close(fd);
  return ec;
}

}  // namespace

std::filesystem::path AtomicTemporaryPath(const std::filesystem::path& file) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  return tmp;
}

std::error_code WriteFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  const std::filesystem::path tmp = AtomicTemporaryPath(file);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return LastError();
  std::error_code ec = WriteAll(fd, contents);
  if (!ec && ::fsync(fd) != 0) ec = LastError();
  // close can report a deferred write error (NFS, full disks); it counts too.
  if (::close(fd) != 0 && !ec) ec = LastError();
  if (!ec && std::rename(tmp.c_str(), file.c_str()) != 0) ec = LastError();
  if (ec) {
    ::unlink(tmp.c_str());
    return ec;
  }
  // Without this the rename itself may not survive a power cut.
  return SyncFolder(file.parent_path());
}

}  // namespace fw
