// The desktop's preference writer: a thread of the store's own puts each
// change on disk, so SetInt never waits for the disk.
#include <chrono>

#include "framework/storage/preference_store.h"

namespace fw {

void PreferenceStore::StartWriter() {
  writer_ = std::thread([this] { WriterLoop(); });
}

void PreferenceStore::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();  // the writer saves the last version before it stops
}

void PreferenceStore::ChangeMade() { wake_.notify_one(); }

void PreferenceStore::WaitSaved(std::uint64_t count) {
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) return;
  written_.wait(lock, [&] { return attempted_ >= count; });
}

void PreferenceStore::WriterLoop() {
  // While saving fails the writer tries again now and then, so a disk that
  // frees up gets the latest values even if nothing changes any more.
  constexpr auto kRetryInterval = std::chrono::seconds(1);
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto ready = [&] { return stopping_ || version_ != attempted_; };
    if (saveFailing_) {
      wake_.wait_for(lock, kRetryInterval, ready);
    } else {
      wake_.wait(lock, ready);
    }
    if (stopping_ && version_ == attempted_) return;  // everything is saved or was tried
    const PreferenceValues snapshot = values_;
    const std::uint64_t version = version_;
    lock.unlock();
    SaveVersion(snapshot, version);
    lock.lock();
  }
}

}  // namespace fw
