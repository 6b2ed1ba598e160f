// Where the player's files live: preferences, the debug log, the device id.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace fw {

/// The override when given (--data-dir), else $XDG_DATA_HOME/kestrumble when
/// that is an absolute path, else $HOME/.local/share/kestrumble (the home from
/// the user database when HOME is unset). Created with its parents if missing;
/// throws std::runtime_error naming the folder when it cannot be created.
std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& overrideDir);

/// The same with the environment supplied, for tests.
std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& overrideDir,
                                 const std::function<const char*(const char*)>& getenv);

}  // namespace fw
