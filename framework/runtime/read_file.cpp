#include "framework/runtime/read_file.h"

#include <fcntl.h>     // Required for: open
#include <sys/stat.h>  // Required for: fstat
#include <unistd.h>    // Required for: read, close

#include <cerrno>

namespace fw {

std::error_code ReadWholeFile(const std::filesystem::path& file, std::string& out) {
  out.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  std::error_code ec;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ec = std::make_error_code(std::errc::is_a_directory);
  } else {
    // The size is a hint: one read takes a data file whole, and a file that
    // grows meanwhile or reports no size is read on to its end.
    std::size_t used = 0;
    out.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096);
    for (;;) {
      if (used == out.size()) out.resize(out.size() * 2);
      const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        ec = {errno, std::generic_category()};
        break;
      }
      if (n == 0) break;
      used += static_cast<std::size_t>(n);
    }
    out.resize(ec ? 0 : used);
  }
  ::close(fd);
  return ec;
}

}  // namespace fw
