// Opening a replay's file is the same on every platform; only how its
// chunks reach the file differs (a writer thread on the desktop, a direct
// append in the page's in-memory file system).
#include <cerrno>
#include <cstring>

#include "framework/replay/replay_file_sink.h"
#include "framework/storage/atomic_file.h"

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
  // Written beside the file (not as a ".krp": a run's folder keeps only its
  // newest replays, and one cut short by a crash must not count as one).
  return !ReplaceFile(file_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace fw
