// The desktop's two writer threads of the file preference backend (the
// loading, moving aside and reporting are in file_preference_backend.cpp):
// the writer replaces the file as soon as a value changes, the syncer makes
// it durable about once a second.
#include <algorithm>

#include "framework/storage/file_preference_backend.h"

namespace fw {

namespace {

// While saving fails the writer tries again now and then, so a disk that frees
// up gets the latest values even if nothing changes any more.
constexpr auto kRetryInterval = std::chrono::seconds(1);

}  // namespace

FilePreferenceBackend::~FilePreferenceBackend() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopWriter_ = true;
    }
    wakeWriter_.notify_all();
    writer_.join();  // the writer saves the last version before it stops
  }
  if (syncer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopSyncer_ = true;
    }
    wakeSyncer_.notify_all();
    syncer_.join();  // and the syncer makes it durable
  }
}

void FilePreferenceBackend::Start(const PreferenceSource& source) {
  source_ = &source;
  if (!persistent_) return;
  writer_ = std::thread([this] { WriterLoop(); });
  syncer_ = std::thread([this] { SyncerLoop(); });
}

void FilePreferenceBackend::Changed(std::uint64_t version) {
  {
    std::lock_guard lock(mutex_);
    changed_ = std::max(changed_, version);
  }
  wakeWriter_.notify_one();
}

void FilePreferenceBackend::WaitWritten(std::uint64_t version) {
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) return;
  progress_.wait(lock, [&] { return written_ >= version; });
}

void FilePreferenceBackend::WaitDurable(std::uint64_t version) {
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) return;
  progress_.wait(lock, [&] { return written_ >= version; });
  // A failed write leaves nothing new to sync: only what did reach the file.
  const std::uint64_t target = std::min(version, writtenOk_);
  if (synced_ >= target) return;
  syncWanted_ = std::max(syncWanted_, target);
  wakeSyncer_.notify_one();
  progress_.wait(lock, [&] { return synced_ >= target; });
}

bool FilePreferenceBackend::Working() const {
  std::lock_guard lock(mutex_);
  return persistent_ && !writeFailing_;
}

void FilePreferenceBackend::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto ready = [&] { return stopWriter_ || changed_ > written_; };
    if (writeFailing_) {
      wakeWriter_.wait_for(lock, kRetryInterval, ready);
    } else {
      wakeWriter_.wait(lock, ready);
    }
    if (stopWriter_ && changed_ <= written_) return;  // everything is saved or was tried
    const bool failing = writeFailing_;
    lock.unlock();

    PreferenceValues snapshot;
    const std::uint64_t version = source_->Snapshot(snapshot);
    const std::error_code ec = disk_.write(file_, EncodePreferences(snapshot));
    Report(failing, ec, "save", "the game goes on from memory and keeps trying");

    lock.lock();
    writeFailing_ = static_cast<bool>(ec);
    written_ = std::max(written_, version);  // only now, so waiters return after the report is out
    if (!ec) writtenOk_ = std::max(writtenOk_, version);
    progress_.notify_all();
    wakeSyncer_.notify_one();
  }
}

void FilePreferenceBackend::SyncerLoop() {
  std::unique_lock lock(mutex_);
  // The first change of a run is synced at once, later ones grouped.
  auto lastSync = std::chrono::steady_clock::now() - kSyncInterval;
  for (;;) {
    if (writtenOk_ <= synced_) {
      if (stopSyncer_) return;
      wakeSyncer_.wait(lock, [&] { return stopSyncer_ || writtenOk_ > synced_; });
      continue;
    }
    const auto due = lastSync + kSyncInterval;
    const auto urgent = [&] { return stopSyncer_ || syncWanted_ > synced_; };
    if (!urgent() && std::chrono::steady_clock::now() < due) {
      wakeSyncer_.wait_until(lock, due, urgent);
      continue;
    }
    const std::uint64_t target = writtenOk_;
    const bool failing = syncFailing_;
    lock.unlock();

    const std::error_code ec = disk_.sync ? disk_.sync(file_) : std::error_code{};
    Report(failing, ec, "sync", "saved values may not survive a power cut until it works again");

    lock.lock();
    lastSync = std::chrono::steady_clock::now();
    syncFailing_ = static_cast<bool>(ec);
    synced_ = std::max(synced_, target);
    progress_.notify_all();
  }
}

}  // namespace fw
