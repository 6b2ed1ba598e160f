// The write every atomic replace of a file on a disk goes through: a
// temporary beside the file (AtomicTemporaryPath), renamed over it.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fw {

/// Writes contents to the temporary and renames it over file, fsyncing the
/// data first when durable. On error the old file is untouched and no
/// temporary is left.
std::error_code ReplaceThroughTemporary(const std::filesystem::path& file, std::string_view contents, bool durable);

}  // namespace fw
