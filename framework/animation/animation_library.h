// The game's animation controllers, read once each from
// <assets>/animation/<name>.json and kept for the library's life. The app
// makes one and hands it to the AnimationSystem; tables it hands out stay
// valid (and unchanged) until the library goes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/animation/animation_controller.h"

namespace fw {

class DebugLog;

class AnimationLibrary {
 public:
  AnimationLibrary(const std::filesystem::path& assetsDir, DebugLog& log);

  /// The named controller, read on first use. Null for an empty name (no
  /// controller wanted), and null with one log line per name for a missing or
  /// malformed file or a name that is not a plain file name: the animator
  /// then shows the plain sprite.
  const AnimationController* Find(std::string_view name);
  /// Adds a controller from JSON text under a name (tools, tests); a name read
  /// before keeps its table. False with `error` set when the text is refused.
  bool AddFromText(const std::string& name, std::string_view text, std::string* error = nullptr);
  /// Names looked up so far, found or not.
  std::size_t cachedCount() const { return tables_.size(); }
  const std::filesystem::path& directory() const { return dir_; }

  /// Letters, digits, '_' and '-' only, so a name cannot leave the folder.
  static bool IsValidName(std::string_view name);

 private:
  std::filesystem::path dir_;
  DebugLog& log_;
  std::map<std::string, std::unique_ptr<AnimationController>, std::less<>> tables_;  // null: failed, logged
};

}  // namespace fw
