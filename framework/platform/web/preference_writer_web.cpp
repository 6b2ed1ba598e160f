// The browser's preference writer. A page has no threads to spare, so the
// change is saved on the frame that made it, into the in-memory file system
// (atomically, as on the desktop: a few microseconds), and the page's script
// copies the data folder into IndexedDB in one transaction without blocking
// the frame. A reload during that copy leaves the previous save, never a
// torn one.
#include <emscripten/emscripten.h>

#include "framework/storage/preference_store.h"

// Module.kestrumblePersist (persist.js) starts the copy, or queues one more
// when a copy is under way.
EM_JS(void, kestrumble_persist_saves, (), {
  if (Module["kestrumblePersist"]) Module["kestrumblePersist"]();
});

namespace fw {

void PreferenceStore::StartWriter() {}

void PreferenceStore::StopWriter() {
  // Every change was saved on its own frame; the copy into the browser's
  // storage is already on its way.
}

void PreferenceStore::ChangeMade() {
  PreferenceValues snapshot;
  std::uint64_t version = 0;
  {
    std::lock_guard lock(mutex_);
    if (!persistent_) return;
    snapshot = values_;
    version = version_;
  }
  SaveVersion(snapshot, version);
  kestrumble_persist_saves();
}

void PreferenceStore::WaitSaved(std::uint64_t) {
  // Nothing to wait for: ChangeMade saved before SetInt returned.
}

void PreferenceStore::WriterLoop() {}

}  // namespace fw
