/*
 * Turns the placements JSON into a HouseAdsConfig, or into one sentence saying what is wrong with
 * it. LoadHouseAdsConfig reads and parses the text, ParseHouseAdsConfig checks the top level, and
 * ParsePlacement checks each list entry; ReadSeconds and OnlyKeys serve both levels. The first
 * problem ends the whole parse, so a caller gets a complete config or none, never the entries that
 * happened to be good. Each level puts its own location in front of the message.
 */
#include "framework/services/house_ads_config.h"

#include <cmath>
#include <set>

#include "framework/runtime/read_file.h"

namespace fw {
namespace {
using nlohmann::json;

// Times must be finite and not negative; absent keys keep the default.
bool ReadSeconds(const json& obj, const char* key, double& out, const std::string& where, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // The type test has to come first: get<double>() throws on a string or an object. On failure
  // `out` keeps the value it had.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0) {
    error = where + ": \"" + key + "\" must be a number of seconds, 0 or more";
    return false;
  }
  out = it->get<double>();
  return true;
}

bool OnlyKeys(const json& obj, const std::set<std::string>& allowed, const std::string& where, std::string& error) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (!allowed.contains(it.key())) {
      error = where + ": unknown key '" + it.key() + "'";
      return false;
    }
  }
  return true;
}

std::optional<HousePlacement> ParsePlacement(const json& item, std::size_t index, std::string& error) {
  // Until the id is known the entry is named by its index from 0, so the third one is "placement
  // 2"; later messages use the id.
  std::string where = "placement " + std::to_string(index);
  if (!item.is_object()) {
    error = where + ": must be an object";
    return std::nullopt;
  }
  HousePlacement p;
  auto id = item.find("id");
  if (id == item.end() || !id->is_string() || id->get<std::string>().empty()) {
    error = where + ": needs a non-empty \"id\"";
    return std::nullopt;
  }
  p.id = id->get<std::string>();
  where = "placement '" + p.id + "'";
  auto kind = item.find("kind");
  // A missing kind and one that is not a string both become "", which matches neither name below
  // and so ends in the same error.
  const std::string kindName = kind != item.end() && kind->is_string() ? kind->get<std::string>() : "";
  if (kindName == "rewarded") {
    p.kind = PlacementKind::Rewarded;
  } else if (kindName == "banner") {
    p.kind = PlacementKind::Banner;
  } else {
    error = where + ": \"kind\" must be \"rewarded\" or \"banner\"";
    return std::nullopt;
  }
  // Checked after the id and kind, so the message about a stray key can name the placement.
  if (!OnlyKeys(item, {"id", "kind", "loadSeconds", "reloadSeconds", "lengthSeconds", "skipAfterSeconds"}, where,
                error))
    return std::nullopt;
  if (!ReadSeconds(item, "loadSeconds", p.loadSeconds, where, error) ||
      !ReadSeconds(item, "reloadSeconds", p.reloadSeconds, where, error) ||
      !ReadSeconds(item, "lengthSeconds", p.lengthSeconds, where, error) ||
      !ReadSeconds(item, "skipAfterSeconds", p.skipAfterSeconds, where, error))
    return std::nullopt;
  // This sees the values with defaults filled in. A rewarded entry that gives only
  // "lengthSeconds": 3 is refused, because skipAfterSeconds stays 4. A skip point equal to the
  // length passes, and banners are exempt.
  if (p.kind == PlacementKind::Rewarded && (p.lengthSeconds <= 0.0 || p.skipAfterSeconds > p.lengthSeconds)) {
    error = where + ": a video needs \"lengthSeconds\" above 0 and \"skipAfterSeconds\" within it";
    return std::nullopt;
  }
  return p;
}
}  // namespace

// The result points into `placements`, so it is good only until that vector changes or goes away.
const HousePlacement* HouseAdsConfig::Find(const std::string& id) const {
  for (const auto& p : placements)
    if (p.id == id) return &p;
  return nullptr;
}

std::optional<HouseAdsConfig> ParseHouseAdsConfig(const json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = "the placements file must be a JSON object";
    return std::nullopt;
  }
  if (!OnlyKeys(doc, {"initSeconds", "placements"}, "placements file", error)) return std::nullopt;
  HouseAdsConfig config;
  if (!ReadSeconds(doc, "initSeconds", config.initSeconds, "placements file", error)) return std::nullopt;
  auto list = doc.find("placements");
  if (list == doc.end() || !list->is_array()) {
    error = "placements file: needs a \"placements\" list";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    auto p = ParsePlacement((*list)[i], i, error);
    if (!p) return std::nullopt;
    // Looks only at entries already accepted, so the second of two equal ids is the one reported.
    if (config.Find(p->id)) {
      error = "placement '" + p->id + "' is listed twice";
      return std::nullopt;
    }
    config.placements.push_back(std::move(*p));
  }
  return config;
}

std::optional<HouseAdsConfig> LoadHouseAdsConfig(const std::filesystem::path& file, std::string& error) {
  std::string text;
  // A true result from ReadWholeFile is the failure case.
  if (ReadWholeFile(file, text)) {
    error = file.string() + ": cannot read the placements file";
    return std::nullopt;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {  // parse_error, and out_of_range for a number past double
    error = file.string() + ": malformed JSON: " + e.what();
    return std::nullopt;
  }
  auto config = ParseHouseAdsConfig(doc, error);
  if (!config) error = file.string() + ": " + error;
  return config;
}

}  // namespace fw
