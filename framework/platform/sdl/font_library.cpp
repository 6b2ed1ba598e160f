/*
 * Finds a face for each of the six script assets at construction, then opens fonts lazily through
 * one cache that drawing and coverage checks share. Glyph questions open a face at a small fixed
 * size and ask SDL_ttf; MissingGlyphs and SplitRuns are both built on that test. SplitRuns turns a
 * text into byte ranges with a face index, which a caller can pass to Sized for the font itself.
 * The cache changes even in const methods, so const here does not mean thread-safe.
 */
#include "framework/platform/sdl/font_library.h"

#include <SDL_ttf.h>           // TTF_OpenFontIndex, TTF_GlyphIsProvided32

#include <map>
#include <utility>

#include "framework/platform/sdl/font_finder.h"
#include "framework/graphics/utf8.h"
#include "framework/runtime/debug_log.h"

namespace fw {

namespace {

constexpr int kProbeSize = 16;  // coverage does not depend on size

}  // namespace

struct FontLibrary::Impl {
  DebugLog* log = nullptr;
  bool ttfStarted = false;
  std::array<FontFace, 6> faces;
  mutable std::map<std::pair<int, int>, TTF_Font*> open;  // (face, pixel size)
  mutable std::array<bool, 6> reportedOpenFailure{};

  // A face that has no file or cannot be opened covers nothing, so callers move on to another
  // face.
  bool Covers(int face, char32_t cp) const {
    TTF_Font* font = Sized(face, kProbeSize);
    return font && TTF_GlyphIsProvided32(font, cp) != 0;
  }

  TTF_Font* Sized(int face, int px) const {
    if (!ttfStarted || face < 0 || face >= 6 || faces[face].file.empty()) return nullptr;
    px = std::max(px, 1);
    auto key = std::make_pair(face, px);
    if (auto it = open.find(key); it != open.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(faces[face].file.c_str(), px, faces[face].index);
    // Failures are cached per size but logged per face, so a broken file asked for at 16 and 24
    // pixels is reported once.
    if (!font && log && !reportedOpenFailure[face]) {
      reportedOpenFailure[face] = true;
      log->Write("font " + faces[face].asset + ": cannot open " + faces[face].file.string() + ": " + TTF_GetError());
    }
    // A failure is cached too, so a broken file is not reopened every frame.
    open.emplace(key, font);
    return font;
  }
};

FontLibrary::FontLibrary(DebugLog* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
  if (TTF_Init() == 0) {
    impl_->ttfStarted = true;
  } else if (log) {
    log->Write(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
  }
  for (std::size_t i = 0; i < kAssets.size(); ++i) impl_->faces[i] = FindFontFace(kAssets[i], i, log);
}

// Fonts must be closed before TTF_Quit shuts the library down. Every pointer handed out by Sized
// dies here.
FontLibrary::~FontLibrary() {
  for (auto& [key, font] : impl_->open)
    if (font) TTF_CloseFont(font);
  if (impl_->ttfStarted) TTF_Quit();
}

bool FontLibrary::FindMissingFaces() {
  bool found = false;
  for (std::size_t i = 0; i < kAssets.size(); ++i) {
    if (!impl_->faces[i].file.empty()) continue;
    // No log is passed, so repeated searches don't repeat the message about a face still missing.
    FontFace face = FindFontFace(kAssets[i], i, nullptr);
    if (face.file.empty()) continue;
    impl_->faces[i] = std::move(face);
    // Drop the cached failures of the face that had no file.
    std::erase_if(impl_->open, [i](const auto& entry) { return entry.first.first == static_cast<int>(i); });
    found = true;
  }
  return found;
}

bool FontLibrary::IsAsset(std::string_view name) { return name == kPlain || AssetIndex(name) >= 0; }

int FontLibrary::AssetIndex(std::string_view name) {
  for (std::size_t i = 0; i < kAssets.size(); ++i)
    if (kAssets[i] == name) return static_cast<int>(i);
  return -1;
}

// Throws std::out_of_range for a bad index, including the -1 that AssetIndex gives for "Plain".
const FontFace& FontLibrary::face(int index) const { return impl_->faces.at(static_cast<std::size_t>(index)); }

TTF_Font* FontLibrary::Sized(int face, int pixelSize) const { return impl_->Sized(face, pixelSize); }

std::vector<char32_t> FontLibrary::MissingGlyphs(std::string_view fontAsset, std::string_view utf8) const {
  std::vector<char32_t> missing;
  // One replacement character stands for an unknown asset, which makes FontHasGlyphs false even
  // for empty text.
  if (!IsAsset(fontAsset)) return {kReplacementChar};
  int only = AssetIndex(fontAsset);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    // The loop ends only if DecodeUtf8 moves pos forward on malformed bytes too.
    if (!DecodeUtf8(utf8, pos, cp)) {
      missing.push_back(kReplacementChar);
      continue;
    }
    if (IsControl(cp)) continue;
    bool covered = false;
    if (only >= 0) {
      covered = impl_->Covers(only, cp);
    } else {
      for (int f = 0; f < 6 && !covered; ++f) covered = impl_->Covers(f, cp);
    }
    if (!covered) missing.push_back(cp);
  }
  return missing;
}

bool FontLibrary::FontHasGlyphs(std::string_view fontAsset, std::string_view utf8) const {
  return MissingGlyphs(fontAsset, utf8).empty();
}

void FontLibrary::SplitRuns(std::string_view fontAsset, std::string_view utf8, std::vector<TextRun>& runs) const {
  runs.clear();
  int only = AssetIndex(fontAsset);
  // Plain: Han characters take the face of the language the text is in, told
  // by kana or Hangul; otherwise the Simplified Chinese face.
  std::array<int, 6> chain = {0, 1, 2, 5, 3, 4};
  if (only < 0) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
      char32_t cp = 0;
      DecodeUtf8(utf8, pos, cp);
      // The first kana or Hangul anywhere in the text decides the order for all of it, so Han
      // characters before it are affected too. With kana, Japanese (3) is tried before Simplified
      // Chinese (5).
      if (IsKana(cp)) {
        chain = {0, 1, 2, 3, 5, 4};
        break;
      }
      if (ClassifyScript(cp) == ScriptClass::Hangul) {
        chain = {0, 1, 2, 4, 3, 5};
        break;
      }
    }
  }
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t start = pos;
    char32_t cp = 0;
    DecodeUtf8(utf8, pos, cp);
    ScriptClass script = ClassifyScript(cp);
    int face = only;
    if (only < 0) {
      // Staying with the previous run's face while it covers the character avoids needless splits,
      // such as at a space between Japanese words. Control characters never force a change of
      // face.
      bool keep = !runs.empty() && (IsControl(cp) || impl_->Covers(runs.back().face, cp));
      // If no face covers the character, chain[0], the Occidental face, is kept, so every byte
      // still belongs to a run.
      face = keep ? runs.back().face : chain[0];
      if (!keep && !IsControl(cp)) {
        for (int f : chain) {
          if (impl_->Covers(f, cp)) {
            face = f;
            break;
          }
        }
      }
    }
    const char* tag = ScriptTag(script);
    // Tags are compared by address, so equal tags must be the same pointer. A character without a
    // tag joins either neighbour, and a run begun without one takes the first tag that follows:
    // bytes 0-1 untagged, then 1-2 tagged, become one tagged run 0-2.
    if (!runs.empty() && runs.back().face == face && (tag == nullptr || runs.back().script == nullptr || runs.back().script == tag)) {
      runs.back().end = static_cast<std::uint32_t>(pos);
      if (!runs.back().script) runs.back().script = tag;
    } else {
      runs.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(pos), face, tag});
    }
  }
}

bool FontHasGlyphs(std::string_view fontAsset, std::string_view utf8) {
  // Built without a log, so faces missing here go unreported.
  static FontLibrary library;
  return library.FontHasGlyphs(fontAsset, utf8);
}

}  // namespace fw
