#include "framework/storage/file_preference_backend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "framework/storage/atomic_file.h"

namespace fw {

namespace {

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
  return buffer;
}

// While saving fails the writer tries again now and then, so a disk that frees
// up gets the latest values even if nothing changes any more.
constexpr auto kRetryInterval = std::chrono::seconds(1);

}  // namespace

PreferenceDisk PreferenceDisk::Real() { return {ReplaceFile, SyncReplacedFile}; }

FilePreferenceBackend::FilePreferenceBackend(std::filesystem::path file, DebugLog& log, PreferenceDisk disk)
    : file_(std::move(file)), log_(log), disk_(std::move(disk)) {}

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

PreferenceValues FilePreferenceBackend::Load() {
  std::error_code ec;
  // A leftover temporary is an unfinished write of an earlier run: the live file is the truth.
  std::filesystem::remove(AtomicTemporaryPath(file_), ec);
  std::filesystem::remove(AtomicTemporaryPath(DurableCopyPath(file_)), ec);

  const auto status = std::filesystem::status(file_, ec);
  if (status.type() == std::filesystem::file_type::not_found) return {};  // a first run: defaults
  PreferenceValues values;
  std::string reason;
  if (!ec && status.type() != std::filesystem::file_type::regular) {
    reason = "not a regular file";
  } else if (LoadFrom(file_, values, reason)) {
    return values;
  }
  if (!MoveAside(reason)) return {};
  // A power cut can tear the live file on some file systems; the copy synced last is whole.
  const std::filesystem::path copy = DurableCopyPath(file_);
  std::string copyReason;
  if (std::filesystem::is_regular_file(copy, ec) && LoadFrom(copy, values, copyReason)) {
    log_.Write("preferences: restored the values last made durable from " + copy.string());
    return values;
  }
  return {};
}

bool FilePreferenceBackend::LoadFrom(const std::filesystem::path& path, PreferenceValues& out,
                                     std::string& reason) const {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    reason = std::string("cannot be read: ") + (err ? std::strerror(err) : "unknown error");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    reason = "cannot be read: read error";
    return false;
  }
  auto values = DecodePreferences(text.str(), &reason);
  if (!values) return false;
  out = std::move(*values);
  return true;
}

bool FilePreferenceBackend::MoveAside(const std::string& reason) {
  const std::string base = file_.string() + ".corrupt-" + UtcStamp();
  std::filesystem::path aside = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    // Overwriting it would destroy what it holds, so this run keeps to memory.
    persistent_ = false;
    log_.Write("preferences: " + file_.string() + " is unusable (" + reason + ") and could not be moved aside (" +
               ec.message() + "); left untouched, playing from defaults in memory");
    return false;
  }
  log_.Write("preferences: " + file_.string() + " is unusable (" + reason + "); moved aside to " + aside.string() +
             ", starting from defaults");
  return true;
}

void FilePreferenceBackend::Report(bool failing, std::error_code ec, std::string_view what,
                                   std::string_view consequence) {
  // The report goes out before the new state shows, so whoever sees the state
  // change (WaitWritten returning, Working) also finds the line.
  if (ec && !failing) {
    log_.Write("preferences: cannot " + std::string(what) + " " + file_.string() + " (" + ec.message() +
               "); " + std::string(consequence));
  } else if (!ec && failing) {
    log_.Write("preferences: " + std::string(what) + " " + file_.string() + " works again");
  }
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
