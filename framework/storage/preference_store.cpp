/*
 * Keeps integer preferences in a map under a mutex and leaves saving to a backend. Construction
 * loads the map and then starts the backend; a SetInt that alters something raises the change
 * count and reports it, and the backend can fetch the values through Snapshot. Flush and WaitSaved
 * hand a count back to wait on, and return at once when there is no backend.
 */
#include "framework/storage/preference_store.h"

#include <algorithm>

namespace fw {

PreferenceStore::PreferenceStore(std::filesystem::path file, DebugLog& log)
    : PreferenceStore(std::move(file), log, PreferenceDisk::Real()) {}

PreferenceStore::PreferenceStore(std::filesystem::path file, DebugLog& log, SaveFunction save)
    : PreferenceStore(std::move(file), log, PreferenceDisk{std::move(save), nullptr}) {}

PreferenceStore::PreferenceStore(std::filesystem::path file, DebugLog& log, PreferenceDisk disk)
    : file_(std::move(file)) {
  auto backend = std::make_unique<FilePreferenceBackend>(file_, log, std::move(disk));
  // Load comes before Start: values_ is filled here without the lock, which holds only while no
  // backend thread can call Snapshot.
  values_ = backend->Load();
  persistent_ = backend->persistent();
  backend->Start(*this);
  backend_ = std::move(backend);
}

PreferenceStore::PreferenceStore(std::filesystem::path file, std::unique_ptr<PreferenceBackend> backend,
                                 bool persistent)
    : file_(std::move(file)), persistent_(persistent), backend_(std::move(backend)) {
  values_ = backend_->Load();
  backend_->Start(*this);
}

PreferenceStore::PreferenceStore(InMemoryTag) {}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory(DebugLog&) {
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(InMemoryTag{}));
}

PreferenceStore::~PreferenceStore() { backend_.reset(); }  // before the values it reads go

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
  std::uint64_t version = 0;
  {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // An absent key set to 0 does not stop here: it is stored and counted, and HasKey turns true.
    if (it != values_.end() && it->second == value) return;  // nothing new to save
    if (it != values_.end()) {
      it->second = value;
    } else {
      const auto room = std::find_if(prepared_.begin(), prepared_.end(), [key](const auto& n) { return n.key() == key; });
      if (room != prepared_.end()) {
        room->mapped() = value;
        // Moving the prepared node in allocates nothing; the emptied handle must then go, as its
        // key can no longer be read.
        values_.insert(std::move(*room));
        prepared_.erase(room);
      } else {
        values_.emplace(std::string(key), value);
      }
    }
    version = version_.load(std::memory_order_relaxed) + 1;
    version_.store(version, std::memory_order_release);
  }
  // Called with mutex_ released: Snapshot locks it, so a backend calling that from here would
  // otherwise deadlock.
  if (backend_) backend_->Changed(version);
}

void PreferenceStore::PrepareKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (values_.contains(key)) return;
  for (const auto& n : prepared_)
    if (n.key() == key) return;
  PreferenceValues scratch;
  scratch.emplace(std::string(key), 0);
  prepared_.push_back(scratch.extract(scratch.begin()));
}

std::uint64_t PreferenceStore::Snapshot(PreferenceValues& out) const {
  std::lock_guard lock(mutex_);
  // Copy and count are taken under one lock, so the count matches the values exactly.
  out = values_;
  return version_.load(std::memory_order_relaxed);
}

void PreferenceStore::Flush() {
  if (backend_) backend_->WaitDurable(changeCount());
}

void PreferenceStore::WaitSaved(std::uint64_t count) {
  if (backend_) backend_->WaitWritten(count);
}

bool PreferenceStore::SavingWorks() const { return persistent_ && backend_ && backend_->Working(); }

}  // namespace fw
