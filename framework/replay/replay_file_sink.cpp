#include "framework/replay/replay_file_sink.h"

namespace fw {
namespace {
// Room taken up front on both sides, so handing a chunk over allocates nothing
// on the frame: a chunk is a few seconds of play, a few KiB at most.
constexpr std::size_t kChunkRoom = 64 * 1024;
}  // namespace

ReplayFileSink::ReplayFileSink(std::FILE* out, std::filesystem::path file) : out_(out), file_(std::move(file)) {
  pending_.reserve(kChunkRoom);
  writing_.reserve(kChunkRoom);
  thread_ = std::thread([this] { WriterLoop(); });
}

ReplayFileSink::~ReplayFileSink() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  std::fclose(out_);
}

void ReplayFileSink::Append(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  {
    std::lock_guard lock(mutex_);
    if (failed_) return;
    pending_.insert(pending_.end(), data, data + size);
  }
  wake_.notify_one();
}

void ReplayFileSink::Replace(std::vector<std::uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    replacement_ = std::move(bytes);
    replacing_ = true;
  }
  wake_.notify_one();
}

void ReplayFileSink::WaitWritten() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return (pending_.empty() && !replacing_ && !busy_) || failed_; });
}

bool ReplayFileSink::replaceFailed() const {
  std::lock_guard lock(mutex_);
  return replaceFailed_;
}

bool ReplayFileSink::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void ReplayFileSink::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !pending_.empty() || replacing_ || stopping_; });
    if (pending_.empty() && replacing_) {
      // Every append is in: the whole file can be swapped.
      std::vector<std::uint8_t> bytes = std::move(replacement_);
      const bool appendsFailed = failed_;
      busy_ = true;
      lock.unlock();
      const bool ok = !appendsFailed && WriteReplacement(bytes);
      lock.lock();
      busy_ = false;
      replacing_ = false;
      replaceFailed_ = !ok;
      written_.notify_all();
      continue;
    }
    if (pending_.empty()) return;  // stopping with nothing left
    writing_.swap(pending_);
    busy_ = true;
    lock.unlock();
    // Straight to the kernel: a crash of the game loses nothing written here.
    const bool ok = std::fwrite(writing_.data(), 1, writing_.size(), out_) == writing_.size() &&
                    std::fflush(out_) == 0;
    writing_.clear();
    lock.lock();
    busy_ = false;
    if (!ok) {
      failed_ = true;
      pending_.clear();
    }
    written_.notify_all();
  }
}

}  // namespace fw
