#include "framework/storage/atomic_file.h"
#include "framework/storage/replace_through_temporary.h"

#include <cerrno>
#include <cstdio>  // Required for: std::rename

#include <fcntl.h>   // Required for: open
#include <unistd.h>  // Required for: write, fsync, close, unlink, link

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

std::error_code SyncPath(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = LastError();
  ::close(fd);
  return ec;
}

std::error_code SyncFolder(const std::filesystem::path& folder) { return SyncPath(folder, O_RDONLY | O_DIRECTORY); }

std::filesystem::path Suffixed(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path out = file;
  out += suffix;
  return out;
}

}  // namespace

std::error_code ReplaceThroughTemporary(const std::filesystem::path& file, std::string_view contents, bool durable) {
  const std::filesystem::path tmp = AtomicTemporaryPath(file);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return LastError();
  std::error_code ec = WriteAll(fd, contents);
  if (!ec && durable && ::fsync(fd) != 0) ec = LastError();
  // close can report a deferred write error (NFS, full disks); it counts too.
  if (::close(fd) != 0 && !ec) ec = LastError();
  if (!ec && std::rename(tmp.c_str(), file.c_str()) != 0) ec = LastError();
  if (ec) ::unlink(tmp.c_str());
  return ec;
}

std::filesystem::path AtomicTemporaryPath(const std::filesystem::path& file) { return Suffixed(file, ".tmp"); }

std::filesystem::path DurableCopyPath(const std::filesystem::path& file) { return Suffixed(file, ".synced"); }

std::error_code WriteFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  if (const std::error_code ec = ReplaceThroughTemporary(file, contents, /*durable=*/true)) return ec;
  // Without this the rename itself may not survive a power cut.
  return SyncFolder(file.parent_path());
}

std::error_code SyncReplacedFile(const std::filesystem::path& file) {
  const std::filesystem::path copy = DurableCopyPath(file);
  const std::filesystem::path linkTmp = AtomicTemporaryPath(copy);
  ::unlink(linkTmp.c_str());
  // Replaced files are never written again, so the link pins one whole version
  // however often the file is replaced while the fsync runs.
  // A replace that lands between the link's lookup and the link makes it fail
  // with ENOENT although the file is there: try again, a few times at most.
  int linked = -1;
  for (int attempt = 0; attempt < 8 && linked != 0; ++attempt) {
    linked = ::link(file.c_str(), linkTmp.c_str());
    if (linked != 0 && errno != ENOENT) break;
  }
  if (linked == 0) {
    std::error_code ec = SyncPath(linkTmp, O_RDONLY);
    if (!ec && std::rename(linkTmp.c_str(), copy.c_str()) != 0) ec = LastError();
    if (ec) {
      ::unlink(linkTmp.c_str());
      return ec;
    }
  } else if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
    if (const std::error_code ec = SyncPath(file, O_RDONLY)) return ec;
  } else {
    return LastError();
  }
  return SyncFolder(file.parent_path());
}

}  // namespace fw
