/*
 * Turns controller names into parsed tables and keeps them in one map. Find answers from the map
 * when it can, and otherwise loads the table and stores the outcome. AddFromText fills the same
 * map from text in memory, so a name added before its first Find needs no file.
 */
#include "framework/animation/animation_library.h"

#include "framework/runtime/debug_log.h"
#include "framework/runtime/read_file.h"

namespace fw {

AnimationLibrary::AnimationLibrary(const std::filesystem::path& assetsDir, DebugLog& log)
    : dir_(assetsDir / "animation"), log_(log) {}

bool AnimationLibrary::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

const AnimationController* AnimationLibrary::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = tables_.find(name); it != tables_.end()) return it->second.get();

  std::unique_ptr<AnimationController> table;
  std::string problem;
  const std::filesystem::path file = dir_ / (std::string(name) + ".json");
  if (!IsValidName(name)) {
    problem = "not a controller name (letters, digits, '_' and '-' only)";
  } else if (std::string text; ReadWholeFile(file, text)) {
    problem = "cannot read " + file.string();
  } else {
    table = AnimationController::ParseText(text, problem);
    if (!table) problem = file.string() + ": " + problem;
  }
  if (!table)
    log_.Write("Animation controller \"" + std::string(name) + "\" not loaded (" + problem +
               "); its objects show their plain sprite");
  // A null table is stored as well, so a failed name is found in the map next time and is not
  // tried or logged again.
  auto [it, inserted] = tables_.emplace(std::string(name), std::move(table));
  return it->second.get();
}

bool AnimationLibrary::AddFromText(const std::string& name, std::string_view text, std::string* error) {
  std::string problem;
  if (!IsValidName(name)) {
    problem = "not a controller name";
  } else if (tables_.contains(name)) {
    // A name that failed in Find counts too, since its null entry is in the map.
    problem = "a controller of that name is already in use";
  } else if (auto table = AnimationController::ParseText(text, problem)) {
    tables_.emplace(name, std::move(table));
    return true;
  }
  // Text that fails to parse stores nothing, so its name stays free for another try.
  if (error) *error = problem;
  return false;
}

}  // namespace fw
