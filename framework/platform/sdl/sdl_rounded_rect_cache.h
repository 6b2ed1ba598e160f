// Rounded rectangles for SdlRenderer as white masks, one per pixel size and
// corner radius, tinted when drawn. SDL's software renderer fills a triangle
// fan by allocating and blending a surface per triangle, every frame; a mask
// is one plain copy. Internal to the graphics module (SDL types).
#pragma once

#include <SDL.h>  // SDL_Renderer, SDL_Texture

#include <cstdint>
#include <map>
#include <tuple>

namespace fw {

class SdlRoundedRectCache {
 public:
  explicit SdlRoundedRectCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlRoundedRectCache();
  SdlRoundedRectCache(const SdlRoundedRectCache&) = delete;
  SdlRoundedRectCache& operator=(const SdlRoundedRectCache&) = delete;

  /// The mask of a width x height rectangle (pixels, at least 1) with corners
  /// of `radius` pixels (clamped to half the shorter side); null if SDL fails.
  SDL_Texture* Get(int width, int height, int radius, std::uint64_t frame);
  /// Frees masks unused for a while (a panel that grew, a closed overlay).
  void Evict(std::uint64_t frame);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };
  SDL_Texture* Make(int width, int height, int radius);

  SDL_Renderer* renderer_;
  std::map<std::tuple<int, int, int>, Entry> entries_;
};

}  // namespace fw
