/*
 * Keeps fitted pixel sizes by request: Find returns 0 on a miss, Put stores the size its caller
 * worked out, and both stamp the frame from which Evict counts idleness.
 */
#include "framework/platform/sdl/text_fit_cache.h"

namespace fw {
namespace {
constexpr std::uint64_t kEvictAfterFrames = 120;  // as the text textures: about two seconds
}  // namespace

int TextFitCache::Find(const TextFitRequest& request, std::uint64_t frame) {
  const auto it = entries_.find(request);
  if (it == entries_.end()) return 0;
  it->second.lastUsed = frame;
  return it->second.pixelSize;
}

void TextFitCache::Put(const TextFitRequest& r, int pixelSize, std::uint64_t frame) {
  // The request holds only views, so the key copies both strings to outlive it.
  Key key{std::string(r.text), std::string(r.font), r.pixelSize, r.wrapWidth, r.boxWidth,
          r.boxHeight,         r.minPixelSize,      r.align,     r.scale};
  entries_.insert_or_assign(std::move(key), Entry{pixelSize, frame});
}

void TextFitCache::Evict(std::uint64_t frame) {
  std::erase_if(entries_, [frame](const auto& e) { return frame - e.second.lastUsed > kEvictAfterFrames; });
}

}  // namespace fw
