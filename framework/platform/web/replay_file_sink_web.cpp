// The page's replay sink: no thread to spare, and the data folder is the
// in-memory file system, so each chunk is appended on the frame that hands
// it over (microseconds).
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
  std::setvbuf(out, nullptr, _IONBF, 0);
  return std::unique_ptr<ReplayFileSink>(new ReplayFileSink(out));
}

ReplayFileSink::ReplayFileSink(std::FILE* out) : out_(out) {}

ReplayFileSink::~ReplayFileSink() { std::fclose(out_); }

void ReplayFileSink::Append(const std::uint8_t* data, std::size_t size) {
  if (failed_ || size == 0) return;
  failed_ = std::fwrite(data, 1, size, out_) != size || std::fflush(out_) != 0;
}

void ReplayFileSink::WaitWritten() {}

bool ReplayFileSink::failed() const { return failed_; }

}  // namespace fw
