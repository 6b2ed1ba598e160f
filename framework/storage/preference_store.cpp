#include "framework/storage/preference_store.h"

#include <cerrno>
#include <chrono>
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

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, DebugLog& log)
    : PreferenceStore(std::move(file), log, WriteFileAtomically) {}

PreferenceStore::PreferenceStore(std::filesystem::path file, DebugLog& log, SaveFunction save)
    : file_(std::move(file)), log_(log), save_(std::move(save)), persistent_(true) {
  Load();
  if (persistent_) StartWriter();
}

PreferenceStore::PreferenceStore(InMemoryTag, DebugLog& log) : log_(log) {}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory(DebugLog& log) {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(InMemoryTag{}, log));
}

PreferenceStore::~PreferenceStore() { StopWriter(); }

int PreferenceStore::GetInt(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;  // nothing new to save
    if (it != values_.end()) {
      it->second = value;
    } else {
      values_.emplace(std::string(key), value);
    }
    ++version_;
  }
  ChangeMade();
}

void PreferenceStore::Flush() { WaitSaved(changeCount()); }

std::uint64_t PreferenceStore::changeCount() const {
  std::lock_guard lock(mutex_);
  return version_;
}

bool PreferenceStore::SavingWorks() const {
  std::lock_guard lock(mutex_);
  return persistent_ && !saveFailing_;
}

void PreferenceStore::Load() {
  std::error_code ec;
  // A leftover temporary is an unfinished write of an earlier run: the live file is the truth.
  std::filesystem::remove(AtomicTemporaryPath(file_), ec);

  const auto status = std::filesystem::status(file_, ec);
  if (status.type() == std::filesystem::file_type::not_found) return;  // a first run: defaults
  if (!ec && status.type() != std::filesystem::file_type::regular) {
    MoveAside("not a regular file");
    return;
  }
  errno = 0;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    const int err = errno;
    MoveAside(std::string("cannot be read: ") + (err ? std::strerror(err) : "unknown error"));
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    MoveAside("cannot be read: read error");
    return;
  }
  std::string reason;
  auto values = DecodePreferences(text.str(), &reason);
  if (!values) {
    MoveAside(reason);
    return;
  }
  values_ = std::move(*values);
}

void PreferenceStore::MoveAside(const std::string& reason) {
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
    return;
  }
  log_.Write("preferences: " + file_.string() + " is unusable (" + reason + "); moved aside to " + aside.string() +
             ", starting from defaults");
}

void PreferenceStore::SaveVersion(const PreferenceValues& snapshot, std::uint64_t version) {
  const std::error_code ec = save_(file_, EncodePreferences(snapshot));
  std::string report;
  {
    std::lock_guard lock(mutex_);
    if (ec && !saveFailing_) {
      report = "preferences: cannot save " + file_.string() + " (" + ec.message() +
               "); the game goes on from memory and keeps trying";
    } else if (!ec && saveFailing_) {
      report = "preferences: saving " + file_.string() + " works again";
    }
  }
  // The report goes out before the new state shows, so whoever sees the
  // state change (Flush returning, SavingWorks) also finds the line.
  if (!report.empty()) log_.Write(report);
  std::lock_guard lock(mutex_);
  saveFailing_ = static_cast<bool>(ec);
  attempted_ = version;  // only now, so Flush returns after the report is out
  written_.notify_all();
}

}  // namespace fw
