// Replacing a file so that a crash at any moment leaves either the old or the
// new contents: write a temporary beside it, then rename it over the file.
//
// Two levels of durability. A process that dies (SIGKILL, a crash) cannot tear
// a file replaced this way, and the kernel keeps what was written, so the
// rename alone is enough. Surviving a power cut needs fsync of the data and of
// the folder, which can take tens of milliseconds: ReplaceFile leaves that to
// SyncReplacedFile, which a caller runs when it can afford the wait.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fw {

/// The temporary a write goes through; a leftover one is only ever an unfinished write.
std::filesystem::path AtomicTemporaryPath(const std::filesystem::path& file);

/// Writes contents to file atomically and durably (fsync before and after the
/// rename). Returns the first error (EROFS, EACCES, ENOSPC, ...); on error the
/// old file is untouched and no temporary is left.
std::error_code WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

/// Replaces file atomically without waiting for the disk: safe against a
/// process dying, not yet against a power cut. Errors as WriteFileAtomically.
std::error_code ReplaceFile(const std::filesystem::path& file, std::string_view contents);

/// The copy SyncReplacedFile leaves of the contents it made durable: a second
/// name for the same data, kept for the case where a power cut leaves the live
/// file torn on a file system that does not order a rename after its data.
std::filesystem::path DurableCopyPath(const std::filesystem::path& file);

/// Makes the file's present contents survive a power cut: fsync of its data
/// (through a hard link at DurableCopyPath, so a ReplaceFile running meanwhile
/// never races it) and of the folder. Where links are not supported it syncs
/// the live file and keeps no copy.
std::error_code SyncReplacedFile(const std::filesystem::path& file);

}  // namespace fw
