// The page's file replace. Its files live in the page's memory (the in-memory
// file system; the saved folder is copied to IndexedDB by persist.js, in
// later browser tasks), and nothing else runs between two statements of this
// one: a file rewritten in place within one call can never be seen or copied
// half written. So the page skips the desktop's temporary and rename, which
// cost the page's file system several path walks per save, in code too
// rarely run to be optimised.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "framework/storage/atomic_file.h"

// The bytes are copied out of the wasm memory first, so the one step that
// may fail (running out of memory) comes before the old contents are
// dropped; the file system then keeps that copy as the file's contents
// (canOwn) and allocates nothing more. Returns 0 or the file system's errno.
EM_JS(int, kestrumble_replace_file, (const char* path, const char* data, int size), {
  try {
    var bytes = HEAPU8.slice(data, data + size);
    FS.writeFile(UTF8ToString(path), bytes, {canOwn: true, mode: 420 /* 0644 */});
    return 0;
  } catch (e) {
    return typeof e.errno === "number" && e.errno > 0 ? e.errno : -1;
  }
});

namespace fw {

std::error_code ReplaceFile(const std::filesystem::path& file, std::string_view contents) {
  if (contents.size() > static_cast<std::size_t>(INT32_MAX)) return std::make_error_code(std::errc::file_too_large);
  const int error = kestrumble_replace_file(file.c_str(), contents.data(), static_cast<int>(contents.size()));
  if (error == 0) return {};
  return {error > 0 ? error : EIO, std::generic_category()};
}

}  // namespace fw
