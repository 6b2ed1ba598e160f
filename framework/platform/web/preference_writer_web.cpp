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

#include "framework/storage/file_preference_backend.h"

// Module.kestrumblePersist starts the copy of the folder that holds file, or
// queues one more when a copy is under way.
EM_JS(void, kestrumble_persist_saves, (const char* file), {
  if (Module["kestrumblePersist"]) Module["kestrumblePersist"](UTF8ToString(file));
});

namespace fw {

// Outlives a backend destroyed before its task ended: the callback then finds
// no backend here and only frees it.
struct TaskEndWrite {
  FilePreferenceBackend* backend;
};

}  // namespace fw

// Runs the waiting write once the current task's code has returned.
EM_JS(void, kestrumble_prefs_at_task_end, (fw::TaskEndWrite* write), {
  queueMicrotask(function () { _kestrumble_prefs_task_end(write); });
});

namespace fw {

FilePreferenceBackend::~FilePreferenceBackend() { WriteNowIfWaiting(); }

void FilePreferenceBackend::Start(const PreferenceSource& source) { source_ = &source; }

void FilePreferenceBackend::Changed(std::uint64_t version) {
  if (!persistent_ || !source_) return;
  changed_ = std::max(changed_, version);
  if (taskEndWrite_) return;  // that write will hold this change too
  taskEndWrite_ = new TaskEndWrite{this};
  kestrumble_prefs_at_task_end(taskEndWrite_);
}

void FilePreferenceBackend::WriteNowIfWaiting() {
  if (!taskEndWrite_) return;
  taskEndWrite_->backend = nullptr;  // its callback still frees it
  taskEndWrite_ = nullptr;
  WriterLoop();
}

// A caller that waits gets its write now rather than at the task's end;
// IndexedDB is the browser's to finish.
void FilePreferenceBackend::WaitWritten(std::uint64_t) { WriteNowIfWaiting(); }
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

extern "C" EMSCRIPTEN_KEEPALIVE void kestrumble_prefs_task_end(fw::TaskEndWrite* write) {
  fw::FilePreferenceBackend* backend = write->backend;
  if (backend) backend->WaitWritten(0);  // writes, and lets go of `write`
  delete write;
}
