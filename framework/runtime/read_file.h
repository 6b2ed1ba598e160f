// Reading a whole file into memory: in a few large reads, as the game's data
// files are read at every start (a character at a time through a stream
// buffer was a noticeable part of the page's start).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace fw {

/// Replaces out with the file's bytes, read to its end (a file whose size
/// the system does not know, such as one under /proc, is read whole too).
/// On an error out is left empty and the error is returned: a missing file
/// (no_such_file_or_directory), a folder (is_a_directory), a failed read.
std::error_code ReadWholeFile(const std::filesystem::path& file, std::string& out);

}  // namespace fw
