#include "framework/platform/sdl/sdl_rounded_rect_cache.h"

#include <algorithm>

#include "framework/platform/sdl/texture_eviction.h"

namespace fw {
namespace {

constexpr std::uint64_t kEvictAfterFrames = 300;  // about five seconds at 60 Hz
constexpr int kSamples = 4;                       // per axis, for smooth corner edges

// How much of pixel (x, y) of a corner square of side r lies inside the
// quarter disc centred on its inner corner (r, r): 0-255.
Uint8 CornerCoverage(int x, int y, int r) {
  int inside = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const float dx = static_cast<float>(r) - (static_cast<float>(x) + (sx + 0.5f) / kSamples);
      const float dy = static_cast<float>(r) - (static_cast<float>(y) + (sy + 0.5f) / kSamples);
      if (dx <= 0.0f || dy <= 0.0f || dx * dx + dy * dy <= static_cast<float>(r * r)) ++inside;
    }
  }
  return static_cast<Uint8>(inside * 255 / (kSamples * kSamples));
}

}  // namespace

SdlRoundedRectCache::~SdlRoundedRectCache() {
  for (auto& [key, entry] : entries_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* SdlRoundedRectCache::Get(int width, int height, int radius, std::uint64_t frame) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  radius = std::clamp(radius, 0, std::min(width, height) / 2);
  auto it = entries_.find({width, height, radius});
  if (it == entries_.end()) {
    SDL_Texture* texture = Make(width, height, radius);
    if (!texture) return nullptr;
    it = entries_.emplace(std::make_tuple(width, height, radius), Entry{texture, frame}).first;
  }
  it->second.lastUsed = frame;
  return it->second.texture;
}

SDL_Texture* SdlRoundedRectCache::Make(int width, int height, int radius) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch);
    for (int x = 0; x < width; ++x) {
      // Folded onto the top-left corner: all four corners are its mirror images.
      const int fx = std::min(x, width - 1 - x), fy = std::min(y, height - 1 - y);
      const Uint8 alpha = (fx < radius && fy < radius) ? CornerCoverage(fx, fy, radius) : 255;
      row[x] = (Uint32{alpha} << 24) | 0x00FFFFFFu;
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void SdlRoundedRectCache::Evict(std::uint64_t frame) {
  EvictUnusedTextures(entries_, frame, kEvictAfterFrames, [](const Entry& e) { return e.texture; });
}

}  // namespace fw
