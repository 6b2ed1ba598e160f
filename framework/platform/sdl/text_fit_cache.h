// The size a text was fitted to its box at, kept between frames: the fitting
// measures the text at several sizes, and a label that shows the same text in
// the same box with the same font every frame (nearly all of them) needs that
// search only once. Any change of text, font, sizes, box, alignment or window
// scale is another key and fits afresh; keys unused for a while are dropped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "framework/graphics/draw_list.h"

namespace fw {

struct TextFitRequest {
  std::string_view text;
  std::string_view font;
  float pixelSize;
  float wrapWidth;
  float boxWidth;
  float boxHeight;
  float minPixelSize;
  HAlign align;
  float scale;  ///< canvas to window pixels
};

class TextFitCache {
 public:
  /// The fitted pixel size found for this request before, or 0.
  int Find(const TextFitRequest& request, std::uint64_t frame);
  void Put(const TextFitRequest& request, int pixelSize, std::uint64_t frame);
  /// Drops fits unused for a while.
  void Evict(std::uint64_t frame);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::string text;
    std::string font;
    float pixelSize, wrapWidth, boxWidth, boxHeight, minPixelSize;
    HAlign align;
    float scale;
  };
  struct Entry {
    int pixelSize = 0;
    std::uint64_t lastUsed = 0;
  };
  template <class K>
  static auto Tie(const K& k) {
    return std::make_tuple(std::string_view(k.text), std::string_view(k.font), k.pixelSize, k.wrapWidth, k.boxWidth,
                           k.boxHeight, k.minPixelSize, static_cast<int>(k.align), k.scale);
  }
  struct Less {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return Tie(a) < Tie(b);
    }
  };
  std::map<Key, Entry, Less> entries_;
};

}  // namespace fw
