// The game's font assets, found through fontconfig by family and language:
// "Occidental" (Latin), "Bulgarian" (Cyrillic), "Greek", "Japanese",
// "Korean", "ChineseSimplified", and "Plain", which splits a text into runs
// over those six by glyph coverage so a label can mix scripts.
// Main thread only: it holds open font handles.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;  // SDL_ttf's font handle, kept opaque here

namespace fw {

class DebugLog;

struct FontFace {
  std::string asset;            ///< our asset name
  std::string family;           ///< what fontconfig gave
  std::filesystem::path file;   ///< empty when nothing was found
  long index = 0;               ///< face inside a collection (.ttc)
};

/// A stretch of text drawn with one face and one script. Byte offsets.
struct TextRun {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  int face = 0;               ///< index into FontLibrary::kAssets
  const char* script = nullptr;  ///< ISO 15924 tag for the shaper, or null
};

class FontLibrary {
 public:
  static constexpr std::string_view kPlain = "Plain";
  static constexpr std::array<std::string_view, 6> kAssets = {"Occidental", "Bulgarian", "Greek",
                                                               "Japanese",   "Korean",    "ChineseSimplified"};

  explicit FontLibrary(DebugLog* log = nullptr);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// One of the six script assets or "Plain".
  static bool IsAsset(std::string_view name);
  /// Index into kAssets, or -1 (also for "Plain").
  static int AssetIndex(std::string_view name);
  const FontFace& face(int index) const;

  /// True when every visible character of `utf8` has a glyph in the asset
  /// (for "Plain": in some face of its chain). False for malformed UTF-8 or an unknown asset.
  bool FontHasGlyphs(std::string_view fontAsset, std::string_view utf8) const;
  /// The characters FontHasGlyphs finds missing, for error messages.
  std::vector<char32_t> MissingGlyphs(std::string_view fontAsset, std::string_view utf8) const;

  /// Splits a text into runs of one face and one script; reuses `runs`.
  /// An unknown asset is treated as "Plain".
  void SplitRuns(std::string_view fontAsset, std::string_view utf8, std::vector<TextRun>& runs) const;

  /// An open font of the face at `pixelSize` (em height in pixels), cached;
  /// null when the face has no file or cannot be opened.
  _TTF_Font* Sized(int face, int pixelSize) const;

  /// Looks again for the faces that had no file; true when one was found,
  /// so texts drawn without it should be drawn again.
  bool FindMissingFaces();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// FontHasGlyphs on a process-wide library made on first use (main thread).
bool FontHasGlyphs(std::string_view fontAsset, std::string_view utf8);

}  // namespace fw
