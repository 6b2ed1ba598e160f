/*
 * Turns sprite names into SDL textures at about the size they are drawn, and keeps them by name,
 * rounded size and mirroring. On a miss, Get() has Load() read the file, rasterising an SVG or
 * taking its pixels from an optional disk cache. An image that cannot be loaded gets a
 * placeholder, cached the same way, so the failure is not retried every frame. Get() stamps
 * entries with the frame number, by which Evict() drops those long unused.
 */
#include "framework/platform/sdl/sdl_sprite_cache.h"

#include <SDL_image.h>  // IMG_LoadSizedSVG_RW, IMG_Load

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "framework/platform/sdl/texture_eviction.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/read_file.h"

namespace fw {

namespace {

constexpr std::uint64_t kEvictAfterFrames = 300;  // about five seconds at 60 Hz
constexpr int kMaxRaster = 4096;

// Ignores case in s only, so tail must be given in lower case. The size test comes first because
// the comparison reads tail.size() characters of s.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Scene data names a sprite; it must stay inside the sprites folder.
bool SafeRelative(std::string_view image) {
  if (image.empty()) return false;
  std::filesystem::path p{std::string(image)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts: "a..b.svg" passes, while "a/../b.svg" is refused even though it
  // would stay inside.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// Swaps each row's pixels end for end, whatever their size in bytes.
bool MirrorInPlace(SDL_Surface* s) {
  if (SDL_LockSurface(s) != 0) return false;
  const int bytes = s->format->BytesPerPixel;
  auto* rows = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    std::uint8_t* row = rows + static_cast<std::size_t>(y) * s->pitch;
    // Works inward from both ends: of five pixels, 0 swaps with 4 and 1 with 3, and the middle one
    // stays.
    for (int l = 0, r = s->w - 1; l < r; ++l, --r)
      std::swap_ranges(row + l * bytes, row + (l + 1) * bytes, row + r * bytes);
  }
  SDL_UnlockSurface(s);
  return true;
}

}  // namespace

SdlSpriteCache::SdlSpriteCache(SDL_Renderer* renderer, std::filesystem::path spritesDir, DebugLog* log,
                               RenderStats& stats, const std::filesystem::path& rasterCacheDir)
    : renderer_(renderer), spritesDir_(std::move(spritesDir)), log_(log), stats_(stats) {
  if (!rasterCacheDir.empty()) rasters_ = std::make_unique<RasterDiskCache>(rasterCacheDir, log);
}

// Has to run while the renderer still exists, since the textures belong to it. Entries that show
// the shared checker do not own it, so it is destroyed once, on its own.
SdlSpriteCache::~SdlSpriteCache() {
  for (auto& [key, entry] : entries_)
    if (entry.owned && entry.texture) SDL_DestroyTexture(entry.texture);
  if (checker_) SDL_DestroyTexture(checker_);
}

// Rounds up in steps, so that a slowly growing sprite reuses a raster instead of making one per
// pixel. 100 lies in the octave from 64, has steps of 8 and becomes 104; 300 has steps of 32 and
// becomes 320.
int SdlSpriteCache::Quantise(int pixels) {
  pixels = std::clamp(pixels, 1, kMaxRaster);
  if (pixels <= 16) return 16;
  // Eight steps per octave: never more than 12.5% above the drawn size.
  int octave = std::bit_floor(static_cast<unsigned>(pixels));
  int step = std::max(octave / 8, 1);
  return std::min((pixels + step - 1) / step * step, kMaxRaster);
}

SDL_Texture* SdlSpriteCache::Get(std::string_view image, int pixelWidth, int pixelHeight, std::uint64_t frame,
                                  bool mirrored) {
  int w = Quantise(pixelWidth), h = Quantise(pixelHeight);
  auto it = entries_.find(std::make_tuple(image, w, h, mirrored));
  if (it == entries_.end()) {
    Entry entry;
    bool ok = false;
    entry.texture = Load(image, w, h, mirrored, &ok);
    if (!ok) {
      std::string name(image);
      // One log line per name, however many sizes fail. It is written before Placeholder() runs,
      // whose own loading could replace the SDL error.
      if (!reported_.contains(name)) {
        if (log_) log_->Write("sprite missing or broken: " + name + " (" + SDL_GetError() + ")");
        reported_.insert(name);
      }
      entry.texture = Placeholder(w, h, mirrored, &entry.owned);
    }
    it = entries_.emplace(Key{std::string(image), w, h, mirrored}, entry).first;
  }
  it->second.lastUsed = frame;
  return it->second.texture;
}

SDL_Texture* SdlSpriteCache::Load(std::string_view image, int w, int h, bool mirrored, bool* ok) {
  *ok = false;
  if (!SafeRelative(image)) {
    SDL_SetError("path leaves the sprites folder");
    return nullptr;
  }
  std::filesystem::path file = spritesDir_ / std::string(image);
  SDL_Surface* surface = nullptr;
  Raster cached;  // holds the pixels of a surface read from the raster cache
  if (EndsWith(image, ".svg")) {
    surface = LoadSvg(file, w, h, cached);
  } else {
    // Other formats come at their own size: w and h are not used, and drawing scales the picture.
    surface = IMG_Load(file.c_str());
  }
  if (!surface) return nullptr;
  // Mirrored only after LoadSvg() has stored its raster, so the disk cache keeps one unmirrored
  // raster for both directions.
  if (mirrored && !MirrorInPlace(surface)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  ++stats_.spriteRasterisations;
  *ok = true;
  return texture;
}

// Rasters are looked up by the SVG's source rather than its path, so an edited file does not ask
// for its old raster. On a hit the surface only points into cached.pixels; the caller therefore
// owns cached and must keep it until the surface is freed.
SDL_Surface* SdlSpriteCache::LoadSvg(const std::filesystem::path& file, int w, int h, Raster& cached) {
  std::string source;
  if (ReadWholeFile(file, source)) {
    SDL_SetError("cannot open %s", file.c_str());
    return nullptr;
  }
  if (rasters_) {
    if (auto found = rasters_->Find(source, w, h)) {
      cached = std::move(*found);
      if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cached.pixels.data(), cached.width, cached.height, 32,
                                                              cached.width * 4, cached.format)) {
        ++stats_.spritesFromDisk;
        return s;
      }
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  // Kept as 4 bytes a pixel, rows packed: read back, it is the same surface.
  if (surface && rasters_ && surface->format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
    Raster raster;
    raster.format = surface->format->format;
    raster.width = surface->w;
    raster.height = surface->h;
    const std::size_t row = static_cast<std::size_t>(surface->w) * 4;
    raster.pixels.resize(row * surface->h);
    const auto* from = static_cast<const std::uint8_t*>(surface->pixels);
    // Copied row by row, because the surface's pitch may be larger than four bytes times its
    // width.
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(raster.pixels.data() + y * row, from + static_cast<std::size_t>(y) * surface->pitch, row);
    SDL_UnlockSurface(surface);
    rasters_->Store(source, w, h, std::move(raster));
  }
  return surface;
}

// Tries the placeholder art at the wanted size, then the checker. *owned tells whether the entry
// has the texture to itself and must destroy it.
SDL_Texture* SdlSpriteCache::Placeholder(int w, int h, bool mirrored, bool* owned) {
  bool ok = false;
  if (std::filesystem::exists(spritesDir_ / "placeholder.svg")) {
    if (SDL_Texture* t = Load("placeholder.svg", w, h, mirrored, &ok); ok) {
      *owned = true;
      return t;
    }
  }
  *owned = false;
  return Checker();
}

// Made on first need and shared by all entries that fall back to it. If SDL fails, checker_ stays
// null and the next call tries again.
SDL_Texture* SdlSpriteCache::Checker() {
  if (checker_) return checker_;
  // Magenta and black: impossible to mistake for art.
  constexpr int kSize = 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? 0xFFFF00FFu : 0xFF000000u;
  checker_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (checker_) SDL_SetTextureScaleMode(checker_, SDL_ScaleModeNearest);
  return checker_;
}

void SdlSpriteCache::Evict(std::uint64_t frame) {
  // For an entry showing the shared checker the callback gives null, so that the checker is not
  // handed over as that entry's own texture.
  EvictUnusedTextures(entries_, frame, kEvictAfterFrames,
                      [](const Entry& e) { return e.owned ? e.texture : nullptr; });
}

}  // namespace fw
