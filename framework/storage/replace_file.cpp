/*
 * Replaces a file by way of a temporary, without the fsync that a durable write adds.
 */
#include "framework/storage/atomic_file.h"
#include "framework/storage/replace_through_temporary.h"

namespace fw {

std::error_code ReplaceFile(const std::filesystem::path& file, std::string_view contents) {
  return ReplaceThroughTemporary(file, contents, /*durable=*/false);
}

}  // namespace fw
