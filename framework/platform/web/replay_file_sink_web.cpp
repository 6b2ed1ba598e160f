// The page's replay sink: no thread to spare, and the data folder is the
// in-memory file system, so each chunk is appended on the frame that hands
// it over (microseconds).
#include "framework/replay/replay_file_sink.h"

namespace fw {

ReplayFileSink::ReplayFileSink(std::FILE* out, std::filesystem::path file) : out_(out), file_(std::move(file)) {}

ReplayFileSink::~ReplayFileSink() { std::fclose(out_); }

void ReplayFileSink::Append(const std::uint8_t* data, std::size_t size) {
  if (failed_ || size == 0) return;
  failed_ = std::fwrite(data, 1, size, out_) != size || std::fflush(out_) != 0;
}

void ReplayFileSink::Replace(std::vector<std::uint8_t> bytes) {
  replaceFailed_ = failed_ || !WriteReplacement(bytes);
}

void ReplayFileSink::WaitWritten() {}

bool ReplayFileSink::failed() const { return failed_; }

bool ReplayFileSink::replaceFailed() const { return replaceFailed_; }

}  // namespace fw
