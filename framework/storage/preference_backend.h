// Where a preference store's values are kept between runs.
//
// The store holds the values in memory and tells its backend about each
// change; the backend decides how and when they reach storage. The desktop
// backend (file_preference_backend.h) writes on threads of its own; a backend
// for a platform without threads may write at once, as long as that is quick.
#pragma once

#include <cstdint>

#include "framework/storage/preference_file.h"

namespace fw {

/// What a backend reads the current values from (the store).
class PreferenceSource {
 public:
  virtual ~PreferenceSource() = default;
  /// Copies the values into `out` and returns the change count they hold. Thread-safe.
  virtual std::uint64_t Snapshot(PreferenceValues& out) const = 0;
};

class PreferenceBackend {
 public:
  virtual ~PreferenceBackend() = default;

  /// The values an earlier run kept; called once, before Start.
  virtual PreferenceValues Load() = 0;
  /// From now on the backend keeps what `source` holds. The source outlives the backend.
  virtual void Start(const PreferenceSource& source) = 0;
  /// The source changed; `version` is its change count. Never waits for storage.
  virtual void Changed(std::uint64_t version) = 0;
  /// Blocks until every change up to `version` has been tried: written so that
  /// a process that dies keeps it.
  virtual void WaitWritten(std::uint64_t version) = 0;
  /// Blocks until every change up to `version` has been tried and made to
  /// survive a power cut as well (for the end of a run).
  virtual void WaitDurable(std::uint64_t version) = 0;
  /// False while the last attempt to keep the values failed.
  virtual bool Working() const = 0;
};

}  // namespace fw
