#include "framework/storage/preference_reader.h"

#include "framework/storage/preference_store.h"

namespace fw {

int PreferenceReader::Get(const PreferenceStore& store) {
  // The count is read before the value: a change landing between the two
  // leaves a newer value under an older count, read again next time.
  const std::uint64_t changes = store.changeCount();
  if (&store != store_ || changes != seenChanges_) {
    value_ = store.GetInt(key_);
    store_ = &store;
    seenChanges_ = changes;
  }
  return value_;
}

}  // namespace fw
