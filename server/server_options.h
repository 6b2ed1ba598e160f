// Command-line settings of kestrumble-server.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/http_api.h"
#include "server/service.h"

namespace server {

struct ServerOptions {
  HttpOptions http;
  ServiceOptions service;
  std::string db_url;  ///< empty: SQLite in the data folder
  std::optional<std::filesystem::path> secret_file;
  std::int64_t ticket_lifetime_seconds = 24 * 3600;
  bool show_version = false;  ///< --version: print ServerVersionText() and exit
};

/// Parses argv (without the program name). On a bad flag returns nullopt
/// and sets `error` to a readable message; `--help` sets it to the usage.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
std::string ServerUsage();
/// The text of --version: the program's name and version.
std::string ServerVersionText();

/// The SQLite URL in the data folder, creating the folder.
std::string DefaultDatabaseUrl();

}  // namespace server
