// What the renderer's texture caches share: an entry unused for a while (an
// old window size, a vanished sprite, a score long gone) is dropped with its
// texture. Internal to the graphics module (SDL types).
#pragma once

#include <SDL.h>  // SDL_Texture, SDL_DestroyTexture

#include <cstdint>
#include <map>

namespace fw {

/// Erases the entries of `entries` last used more than `after` frames before
/// `frame`, destroying the texture `ownedTexture(entry)` gives (null: none of
/// the entry's own, e.g. a shared placeholder).
template <class Key, class Entry, class Less, class OwnedTexture>
void EvictUnusedTextures(std::map<Key, Entry, Less>& entries, std::uint64_t frame, std::uint64_t after,
                         OwnedTexture ownedTexture) {
  std::erase_if(entries, [&](const auto& e) {
    if (frame - e.second.lastUsed <= after) return false;
    if (SDL_Texture* texture = ownedTexture(e.second)) SDL_DestroyTexture(texture);
    return true;
  });
}

}  // namespace fw
