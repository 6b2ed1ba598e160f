// The browser's half of the file preference backend. A page has no threads
// to spare, so the file is written on the page's main thread: once at the
// end of the browser task that changed it (a microtask, so still within the
// frame that made the change), however many values that task changed, into
// the in-memory file system (atomically, as on the desktop). The page's
// script then copies the data folder into IndexedDB in one transaction
// without blocking the frame (persist.js). A reload during that copy leaves
// the previous save, never a torn one.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

#include "framework/storage/file_preference_backend.h"

// Module.kestrumblePersist starts the copy of the folder that holds file, or
// queues one more when a copy is under way.
EM_JS(void, kestrumble_persist_saves, (const char* file), {
  if (Module["kestrumblePersist"]) Module["kestrumblePersist"](UTF8ToString(file));
});

// Runs the waiting writes once the current task's code has returned.
EM_JS(void, kestrumble_prefs_at_task_end, (), {
  queueMicrotask(function () { _kestrumble_prefs_task_end(); });
});

namespace fw {

namespace {

// The backends with a write waiting for the end of the current task.
std::vector<FilePreferenceBackend*>& Waiting() {
  static std::vector<FilePreferenceBackend*> waiting;
  return waiting;
}

bool Unlist(FilePreferenceBackend* backend) {
  auto& waiting = Waiting();
  const auto it = std::find(waiting.begin(), waiting.end(), backend);
  if (it == waiting.end()) return false;
  waiting.erase(it);
  return true;
}

}  // namespace

FilePreferenceBackend::~FilePreferenceBackend() {
  if (Unlist(this)) WriterLoop();
}

void FilePreferenceBackend::Start(const PreferenceSource& source) { source_ = &source; }

void FilePreferenceBackend::Changed(std::uint64_t version) {
  if (!persistent_ || !source_) return;
  changed_ = std::max(changed_, version);
  auto& waiting = Waiting();
  if (std::find(waiting.begin(), waiting.end(), this) != waiting.end()) return;
  if (waiting.empty()) kestrumble_prefs_at_task_end();
  waiting.push_back(this);
}

// A caller that waits gets its write now rather than at the task's end;
// IndexedDB is the browser's to finish.
void FilePreferenceBackend::WaitWritten(std::uint64_t) {
  if (Unlist(this)) WriterLoop();
}
void FilePreferenceBackend::WaitDurable(std::uint64_t version) { WaitWritten(version); }

bool FilePreferenceBackend::Working() const { return persistent_ && !writeFailing_; }

// One write of the values as they are now.
void FilePreferenceBackend::WriterLoop() {
  PreferenceValues snapshot;
  const std::uint64_t held = source_->Snapshot(snapshot);
  const std::error_code ec = disk_.write(file_, EncodePreferences(snapshot));
  Report(writeFailing_, ec, "save", "the game goes on from memory and keeps trying");
  writeFailing_ = static_cast<bool>(ec);
  written_ = std::max(held, changed_);
  if (!ec) {
    writtenOk_ = written_;
    kestrumble_persist_saves(file_.c_str());
  }
}

void FilePreferenceBackend::SyncerLoop() {}

}  // namespace fw

extern "C" EMSCRIPTEN_KEEPALIVE void kestrumble_prefs_task_end() {
  // Each write takes its backend off the list.
  auto& waiting = fw::Waiting();
  while (!waiting.empty()) waiting.front()->WaitWritten(0);
}
