// Where the face of one of the font library's script assets lives: the
// desktop asks fontconfig, the browser build looks in the fonts it ships.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/platform/sdl/font_library.h"

namespace fw {

class DebugLog;

/// `index` is the asset's place in FontLibrary::kAssets. A face with an empty
/// file means nothing was found; the reason is in the log.
FontFace FindFontFace(std::string_view asset, std::size_t index, DebugLog* log);

/// True once after more font files became available to FindFontFace since
/// the last call (the page fetches its large faces after its first frame);
/// never on the desktop, where fontconfig knows every face at start.
bool FontFilesArrived();

}  // namespace fw
