// The browser has no fontconfig: the build ships the faces (tools/web_fonts.sh
// makes them; the CJK ones cut down to what the game and its players write)
// and each script asset names its file here. The Latin face comes in the
// data; the page fetches the large CJK ones after its first frame (or before
// it, for a player whose language needs them) and writes them to /fonts.
#include <emscripten/emscripten.h>

#include <array>
#include <filesystem>
#include <string>

#include "framework/platform/sdl/font_finder.h"
#include "framework/runtime/debug_log.h"

namespace fw {

namespace {

struct Shipped {
  const char* family;
  const char* file;
};

// Same order as kAssets.
constexpr std::array<Shipped, 6> kShipped = {{{"Noto Sans", "/fonts/NotoSans-Regular.ttf"},
                                              {"Noto Sans", "/fonts/NotoSans-Regular.ttf"},
                                              {"Noto Sans", "/fonts/NotoSans-Regular.ttf"},
                                              {"Noto Sans CJK JP", "/fonts/NotoSansCJKjp-Subset.otf"},
                                              {"Noto Sans CJK KR", "/fonts/NotoSansCJKkr-Subset.otf"},
                                              {"Noto Sans CJK SC", "/fonts/NotoSansCJKsc-Subset.otf"}}};

}  // namespace

FontFace FindFontFace(std::string_view asset, std::size_t index, DebugLog* log) {
  const Shipped& s = kShipped.at(index);
  FontFace face;
  face.asset = std::string(asset);
  std::error_code ec;
  if (std::filesystem::exists(s.file, ec)) {
    face.file = s.file;
    face.family = s.family;
  } else if (log && index < 3) {
    log->Write("font " + face.asset + ": the page has no " + s.file);
  }
  return face;
}

bool FontFilesArrived() {
  return EM_ASM_INT({
    var arrived = Module["kestrumbleFontsArrived"] ? 1 : 0;
    Module["kestrumbleFontsArrived"] = false;
    return arrived;
  }) != 0;
}

}  // namespace fw
