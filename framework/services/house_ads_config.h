// The house-ads placements, read from assets/ads/placements.json:
//   {"initSeconds": 0.75,
//    "placements": [
//      {"id": "Interstitial_Android", "kind": "rewarded", "loadSeconds": 1.5,
//       "reloadSeconds": 4, "lengthSeconds": 12, "skipAfterSeconds": 4},
//      {"id": "Banner_Android", "kind": "banner", "loadSeconds": 0.2}]}
// All times are seconds of real time. Unknown keys are refused so a typo in
// the file does not silently fall back to a default.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {

enum class PlacementKind { Rewarded, Banner };

struct HousePlacement {
  std::string id;
  PlacementKind kind = PlacementKind::Rewarded;
  double loadSeconds = 1.0;       ///< first load, once the service is initialised
  double reloadSeconds = 4.0;     ///< rewarded: loading again after each show
  double lengthSeconds = 12.0;    ///< rewarded: the promotion's length
  double skipAfterSeconds = 4.0;  ///< rewarded: the skip button appears then
};

struct HouseAdsConfig {
  double initSeconds = 0.75;  ///< initialisation completes this long after it is asked for
  std::vector<HousePlacement> placements;

  /// nullptr when there is no such placement.
  const HousePlacement* Find(const std::string& id) const;
};

/// nullopt with `error` naming the problem (and the placement) on bad data.
std::optional<HouseAdsConfig> ParseHouseAdsConfig(const nlohmann::json& doc, std::string& error);
/// Reads and parses a file; `error` names the file on failure.
std::optional<HouseAdsConfig> LoadHouseAdsConfig(const std::filesystem::path& file, std::string& error);

}  // namespace fw
