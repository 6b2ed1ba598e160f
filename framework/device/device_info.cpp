#include "framework/device/device_info.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>  // Required for: getentropy (the browser's crypto.getRandomValues on the web)

#include "framework/device/hmac_sha256.h"
#include "framework/device/route_table.h"
#include "framework/storage/atomic_file.h"

namespace fw {

namespace {

// Keys the hash to this game, so the result matches no other program's id of
// the same machine and cannot be turned back into the machine id. Not a secret.
constexpr std::string_view kDeviceIdLabel = "kestrumble device identifier v1";
constexpr std::size_t kIdBytes = 16;

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

bool IsHex(std::string_view s, std::size_t length) {
  if (s.size() != length) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

std::string HashedMachineId(const std::string& machineId) {
  const Sha256Digest digest = HmacSha256(kDeviceIdLabel, machineId);
  return Hex(digest.data(), kIdBytes);
}

}  // namespace

DeviceInfo::DeviceInfo(SystemLanguage language, std::string uniqueIdentifier, bool offline)
    : DeviceInfo(language, std::move(uniqueIdentifier), offline, SystemHasDefaultRoute,
                 [] { return std::chrono::steady_clock::now(); }) {}

DeviceInfo::DeviceInfo(SystemLanguage language, std::string uniqueIdentifier, bool offline, RouteProbe probe,
                       Clock clock)
    : language_(language),
      uniqueIdentifier_(std::move(uniqueIdentifier)),
      offline_(offline),
      probe_(std::move(probe)),
      clock_(std::move(clock)) {}

bool DeviceInfo::InternetReachable() const {
  if (offline_.load()) return false;
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  // The game asks every frame; the tables change rarely.
  if (!checkedAt_ || now - *checkedAt_ >= std::chrono::seconds(1)) {
    reachable_ = probe_();
    checkedAt_ = now;
  }
  return reachable_;
}

std::string DeviceIdentifier(const std::filesystem::path& dataFolder) {
  return DeviceIdentifier(dataFolder, "/etc/machine-id");
}

std::string DeviceIdentifier(const std::filesystem::path& dataFolder, const std::filesystem::path& machineIdFile) {
  // An empty file or systemd's "uninitialized" placeholder is no id.
  const std::string machineId = FirstLine(machineIdFile);
  if (!machineId.empty() && machineId != "uninitialized") {
    std::string id = HashedMachineId(machineId);
    if (!id.empty()) return id;
  }

  const std::filesystem::path kept = dataFolder / "device_id";
  std::string stored = FirstLine(kept);
  if (IsHex(stored, 2 * kIdBytes)) return stored;

  unsigned char bytes[kIdBytes];
  if (getentropy(bytes, kIdBytes) != 0) {
    throw std::runtime_error("cannot make a device identifier: no random source");
  }
  std::string id = Hex(bytes, kIdBytes);
  // Unsaved (a read-only folder) it still serves this run; the next run makes another.
  (void)WriteFileAtomically(kept, id + "\n");
  return id;
}

}  // namespace fw
