// Text textures for SdlRenderer. A text is shaped and rasterised once per
// (text, font asset, pixel size, wrap width, alignment) and drawn from the
// cache afterwards; the colour is applied when drawing, so a colour change
// costs nothing. Internal to the graphics module (SDL types).
#pragma once

#include <SDL.h>  // SDL_Renderer, SDL_Texture, SDL_Surface

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "framework/graphics/draw_list.h"
#include "framework/graphics/renderer.h"
#include "framework/platform/sdl/font_library.h"

namespace fw {

class SdlTextCache {
 public:
  struct Texture {
    SDL_Texture* texture = nullptr;  ///< null for an empty or unrenderable text
    int width = 0;                   ///< pixels
    int height = 0;
  };

  SdlTextCache(SDL_Renderer* renderer, FontLibrary& fonts, RenderStats& stats);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  /// `pixelSize` and `wrapPixels` are window pixels (wrap 0: only at '\n').
  const Texture& Get(std::string_view text, std::string_view font, int pixelSize, int wrapPixels, HAlign align,
                     std::uint64_t frame);
  void Evict(std::uint64_t frame);
  /// Forgets every text, so each is rasterised again (a font face arrived).
  void Clear();
  std::size_t size() const { return entries_.size(); }

  /// Lays out and rasterises a text into a new white-on-transparent surface;
  /// null when there is nothing to draw.
  SDL_Surface* Rasterise(std::string_view text, std::string_view font, int pixelSize, int wrapPixels, HAlign align);

 private:
  struct Entry {
    Texture tex;
    std::uint64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, std::string, int, int, int>;
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      // Views on both sides: clang cannot compare tuples of string against string_view.
      return std::make_tuple(std::string_view(std::get<0>(a)), std::string_view(std::get<1>(a)), std::get<2>(a),
                             std::get<3>(a), std::get<4>(a)) <
             std::make_tuple(std::string_view(std::get<0>(b)), std::string_view(std::get<1>(b)), std::get<2>(b),
                             std::get<3>(b), std::get<4>(b));
    }
  };
  struct Piece {  // a run clipped to one line
    std::uint32_t begin, end;
    int face;
    const char* script;
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0;
  };

  int Measure(std::string_view text, const std::vector<TextRun>& runs, std::uint32_t begin, std::uint32_t end,
              int pixelSize);
  void AddLine(std::vector<Line>& lines, std::string_view text, const std::vector<TextRun>& runs,
               std::uint32_t begin, std::uint32_t end, int pixelSize);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  RenderStats& stats_;
  std::map<Key, Entry, KeyLess> entries_;
  std::vector<TextRun> runs_;
};

}  // namespace fw
