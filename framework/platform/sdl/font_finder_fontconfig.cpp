// The desktop's fonts come from the system through fontconfig.
#include <fontconfig/fontconfig.h>  // finding faces by family and language

#include <array>
#include <string>

#include "framework/platform/sdl/font_finder.h"
#include "framework/runtime/debug_log.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while parsing its own configuration files: its
// debt, not ours. Matched by library because its frames carry no names.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace fw {

namespace {

struct Query {
  const char* family;
  const char* lang;
};

// Same order as kAssets. The three alphabetic scripts share Noto Sans; the
// language still steers fontconfig if that family is missing.
constexpr std::array<Query, 6> kQueries = {{{"Noto Sans", "en"},
                                            {"Noto Sans", "bg"},
                                            {"Noto Sans", "el"},
                                            {"Noto Sans CJK JP", "ja"},
                                            {"Noto Sans CJK KR", "ko"},
                                            {"Noto Sans CJK SC", "zh-cn"}}};

}  // namespace

FontFace FindFontFace(std::string_view asset, std::size_t index, DebugLog* log) {
  static const bool started = FcInit();
  if (!started && log && index == 0) log->Write("text: fontconfig failed to start");
  const Query& q = kQueries.at(index);
  FontFace face;
  face.asset = std::string(asset);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.family));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(q.lang));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int faceIndex = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) face.file = reinterpret_cast<char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) face.family = reinterpret_cast<char*>(family);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) == FcResultMatch) face.index = faceIndex;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  if (log && face.file.empty()) {
    log->Write("font " + face.asset + ": no font file found for " + q.family);
  } else if (log && face.family != q.family) {
    log->Write("font " + face.asset + ": " + q.family + " is missing, using " + face.family);
  }
  return face;
}

bool FontFilesArrived() { return false; }

}  // namespace fw
