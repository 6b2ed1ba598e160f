// One preference read on every frame (a label showing the credits, the score
// a screen keeps in step with): the store's value for a key, looked up again
// only after the store has changed, so an unchanged store costs one atomic
// read instead of its lock and a search by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class PreferenceStore;

class PreferenceReader {
 public:
  explicit PreferenceReader(std::string_view key) : key_(key) {}

  /// store.GetInt(key) as it is now.
  int Get(const PreferenceStore& store);

 private:
  std::string key_;
  const PreferenceStore* store_ = nullptr;  // the store value_ came from
  std::uint64_t seenChanges_ = 0;           // its change count before value_ was read
  int value_ = 0;
};

}  // namespace fw
