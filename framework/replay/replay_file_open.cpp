// Opening a replay's file is the same on every platform; only how its
// chunks reach the file differs (a writer thread on the desktop, a direct
// append in the page's in-memory file system).
#include <cerrno>
#include <cstring>

#include "framework/replay/replay_file_sink.h"

namespace fw {

std::unique_ptr<ReplayFileSink> ReplayFileSink::Open(const std::filesystem::path& file, std::string& error) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    error = "cannot write the replay " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  // Every write is whole and flushed at once: the C library holds nothing back.
  std::setvbuf(out, nullptr, _IONBF, 0);
  return std::unique_ptr<ReplayFileSink>(new ReplayFileSink(out, file));
}

bool ReplayFileSink::WriteReplacement(const std::vector<std::uint8_t>& bytes) const {
  // Not ".krp": a run's folder keeps only its newest replays, and a file cut
  // short by a crash here must not count as one.
  std::filesystem::path part = file_;
  part += ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = std::fclose(out) == 0;
  std::error_code ec;
  if (written && closed) std::filesystem::rename(part, file_, ec);
  if (!written || !closed || ec) {
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace fw
