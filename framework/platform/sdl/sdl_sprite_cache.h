// Sprite textures for SdlRenderer, keyed by image and raster size. SVGs are
// rasterised at the size they are drawn at, rounded up to one of eight steps
// per octave: a window resize re-rasterises, a frame or a small tween does not.
// With a raster cache folder, an SVG's pixels at a size are kept on disk and
// read back by later runs instead of being rasterised again.
// Internal to the graphics module (SDL types).
#pragma once

#include <SDL.h>  // SDL_Renderer, SDL_Texture

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "framework/graphics/renderer.h"
#include "framework/storage/raster_disk_cache.h"

namespace fw {

class DebugLog;

class SdlSpriteCache {
 public:
  /// rasterCacheDir empty: every run rasterises its SVGs itself.
  SdlSpriteCache(SDL_Renderer* renderer, std::filesystem::path spritesDir, DebugLog* log, RenderStats& stats,
                 const std::filesystem::path& rasterCacheDir = {});
  ~SdlSpriteCache();
  SdlSpriteCache(const SdlSpriteCache&) = delete;
  SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

  /// The texture of `image` for a draw of pixelWidth x pixelHeight, mirrored
  /// left to right if asked (SDL's software renderer copies and flips the
  /// pixels of a flipped draw every frame; a mirrored texture is drawn as
  /// is); a missing or broken image gives the placeholder. Never null unless
  /// SDL itself fails.
  SDL_Texture* Get(std::string_view image, int pixelWidth, int pixelHeight, std::uint64_t frame,
                   bool mirrored = false);
  /// Frees textures unused for a while (an old window size, a vanished sprite).
  void Evict(std::uint64_t frame);
  /// The raster size actually used for a drawn size.
  static int Quantise(int pixels);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    bool owned = true;  // false for the shared checker
    std::uint64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, int, bool>;
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      // Views on both sides: clang cannot compare tuples of string against string_view.
      return std::make_tuple(std::string_view(std::get<0>(a)), std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
             std::make_tuple(std::string_view(std::get<0>(b)), std::get<1>(b), std::get<2>(b), std::get<3>(b));
    }
  };

  SDL_Texture* Load(std::string_view image, int w, int h, bool mirrored, bool* ok);
  SDL_Surface* LoadSvg(const std::filesystem::path& file, int w, int h, Raster& cached);
  SDL_Texture* Placeholder(int w, int h, bool mirrored, bool* owned);
  SDL_Texture* Checker();

  SDL_Renderer* renderer_;
  std::filesystem::path spritesDir_;
  DebugLog* log_;
  RenderStats& stats_;
  std::map<Key, Entry, KeyLess> entries_;
  std::set<std::string, std::less<>> reported_;  // files already logged as missing
  SDL_Texture* checker_ = nullptr;
  std::unique_ptr<RasterDiskCache> rasters_;  // null without a cache folder
};

}  // namespace fw
