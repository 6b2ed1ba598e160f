// Colours as scene and table data spell them: "#rrggbb" or "#rrggbbaa".
#pragma once

#include <string_view>

#include "framework/runtime/color.h"

namespace fw {

/// False (and `out` untouched) for anything but '#' and 6 or 8 hex digits.
bool ParseHexColor(std::string_view text, Color& out);

/// Component-wise product, as a tint over a colour.
constexpr Color Multiply(Color a, Color b) {
  auto mul = [](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(x) * y + 127u) / 255u);
  };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

}  // namespace fw
