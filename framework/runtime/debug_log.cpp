/*
 * Sends each line to stderr, the file and the observers in turn under one mutex, so lines from
 * different threads do not mix.
 */
#include "debug_log.h"

namespace fw {

DebugLog::~DebugLog() {
  if (file_) std::fclose(file_);
}

void DebugLog::OpenFile(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  file_ = std::fopen(file.c_str(), "a");
  if (!file_) {
    std::fprintf(stderr, "debug log: cannot open %s; logging to stderr only\n", file.c_str());
    return;
  }
  // The log's own buffer: stdio would otherwise allocate one at the first
  // line, which may come mid-match (a service's answer).
  constexpr std::size_t kBufferBytes = 4096;
  // The old file is closed by now, so a reopen can reuse its buffer.
  if (!fileBuffer_) fileBuffer_ = std::make_unique<char[]>(kBufferBytes);
  std::setvbuf(file_, fileBuffer_.get(), _IOFBF, kBufferBytes);
}

void DebugLog::AddObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

void DebugLog::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  // The mutex is still held and is not recursive, so an observer must not call Write or
  // AddObserver itself.
  for (auto& observer : observers_) observer(line);
}

}  // namespace fw
