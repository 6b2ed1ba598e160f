// An 8-bit RGBA colour, straight (not premultiplied) alpha.
#pragma once

#include <cstdint>

namespace fw {

struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  static constexpr Color White() { return {255, 255, 255, 255}; }
  static constexpr Color Black() { return {0, 0, 0, 255}; }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace fw
