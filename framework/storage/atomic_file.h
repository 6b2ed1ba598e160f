// Replacing a file so that a crash at any moment leaves either the old or the
// new contents: write a temporary beside it, fsync, rename over, fsync the folder.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fw {

/// The temporary a write goes through; a leftover one is only ever an unfinished write.
std::filesystem::path AtomicTemporaryPath(const std::filesystem::path& file);

/// Writes contents to file atomically and durably. Returns the first error
/// (EROFS, EACCES, ENOSPC, ...); on error the old file is untouched and no temporary is left.
std::error_code WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

}  // namespace fw
