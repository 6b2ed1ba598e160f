// What the game may know of the device: its system language, a stable
// identifier of its own, and whether the network can be reached.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "framework/device/system_language.h"

namespace fw {

class DeviceInfo {
 public:
  /// Answers whether a route out exists; the real one reads /proc/net.
  using RouteProbe = std::function<bool()>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  DeviceInfo(SystemLanguage language, std::string uniqueIdentifier, bool offline);
  /// The same with the route check and the clock supplied, for tests.
  DeviceInfo(SystemLanguage language, std::string uniqueIdentifier, bool offline, RouteProbe probe, Clock clock);

  SystemLanguage systemLanguage() const { return language_.load(); }
  void SetSystemLanguage(SystemLanguage language) { language_.store(language); }
  const std::string& deviceUniqueIdentifier() const { return uniqueIdentifier_; }

  /// False when offline is set; else whether a non-loopback interface has a
  /// default route, checked at most once a second. Thread-safe.
  bool InternetReachable() const;
  void SetOffline(bool offline) { offline_.store(offline); }

 private:
  std::atomic<SystemLanguage> language_;
  const std::string uniqueIdentifier_;
  std::atomic<bool> offline_;
  RouteProbe probe_;
  Clock clock_;

  mutable std::mutex mutex_;
  mutable std::optional<std::chrono::steady_clock::time_point> checkedAt_;
  mutable bool reachable_ = false;
};

/// A stable identifier for this device that never exposes the machine's own
/// id: 32 hex digits of an HMAC-SHA256 of /etc/machine-id keyed with the game's
/// label, or, when there is no usable machine id, a random id kept in the file
/// "device_id" in dataFolder (made on first use).
std::string DeviceIdentifier(const std::filesystem::path& dataFolder);
/// The same reading the machine id from machineIdFile, for tests.
std::string DeviceIdentifier(const std::filesystem::path& dataFolder, const std::filesystem::path& machineIdFile);

}  // namespace fw
