#include "framework/storage/file_preference_backend.h"

#include <algorithm>
#include <ctime>

#include "framework/runtime/read_file.h"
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

PreferenceDisk PreferenceDisk::Real() { return {ReplaceFile, SyncReplacedFile}; }

FilePreferenceBackend::FilePreferenceBackend(std::filesystem::path file, DebugLog& log, PreferenceDisk disk)
    : file_(std::move(file)), log_(log), disk_(std::move(disk)) {}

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
  std::string text;
  if (const std::error_code ec = ReadWholeFile(path, text)) {
    reason = "cannot be read: " + ec.message();
    return false;
  }
  auto values = DecodePreferences(text, &reason);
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

}  // namespace fw
