// The browser's half of the file preference backend. A page has no threads
// to spare, so a change is written on the frame that made it, into the
// in-memory file system (atomically, as on the desktop: microseconds), and
// the page's script copies the data folder into IndexedDB in one
// transaction without blocking the frame (persist.js). A reload during that
// copy leaves the previous save, never a torn one.
#include <emscripten/emscripten.h>

#include <algorithm>

#include "framework/storage/file_preference_backend.h"

// Module.kestrumblePersist starts the copy of the folder that holds file, or
// queues one more when a copy is under way.
EM_JS(void, kestrumble_persist_saves, (const char* file), {
  if (Module["kestrumblePersist"]) Module["kestrumblePersist"](UTF8ToString(file));
});

namespace fw {

FilePreferenceBackend::~FilePreferenceBackend() = default;

void FilePreferenceBackend::Start(const PreferenceSource& source) { source_ = &source; }

void FilePreferenceBackend::Changed(std::uint64_t version) {
  if (!persistent_ || !source_) return;
  PreferenceValues snapshot;
  const std::uint64_t held = source_->Snapshot(snapshot);
  const std::error_code ec = disk_.write(file_, EncodePreferences(snapshot));
  Report(writeFailing_, ec, "save", "the game goes on from memory and keeps trying");
  writeFailing_ = static_cast<bool>(ec);
  written_ = std::max(held, version);
  if (!ec) {
    writtenOk_ = written_;
    kestrumble_persist_saves(file_.c_str());
  }
}

// Written before Changed returned; IndexedDB is the browser's to finish.
void FilePreferenceBackend::WaitWritten(std::uint64_t) {}
void FilePreferenceBackend::WaitDurable(std::uint64_t) {}

bool FilePreferenceBackend::Working() const { return persistent_ && !writeFailing_; }

void FilePreferenceBackend::WriterLoop() {}
void FilePreferenceBackend::SyncerLoop() {}

}  // namespace fw
