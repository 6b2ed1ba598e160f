// Where the ticket secret comes from: a file named on the command line, else
// the environment variable KESTRUMBLE_TICKET_SECRET, else a file in the data
// folder. A missing file is created with a fresh random secret, mode 0600.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace server {

/// `$XDG_DATA_HOME/kestrumble`, else `~/.local/share/kestrumble`.
std::filesystem::path DefaultDataFolder();

/// Reads the secret in `file`, creating the file (and its folder) with a new
/// random secret when it does not exist. Throws std::runtime_error with a
/// readable reason (the secret itself is never part of it).
std::string LoadOrCreateSecretFile(const std::filesystem::path& file);

/// The resolution order described above. `file` is the --secret-file value.
std::string ResolveTicketSecret(const std::optional<std::filesystem::path>& file);

}  // namespace server
