// One frame's drawing: sprites, rectangles and texts, each with a layer.
// Drawn in ascending layer order, in order of addition within a layer.
// Clear() keeps every buffer's capacity, so a list refilled each frame does
// not allocate once it has seen its busiest frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/color.h"

namespace fw {

/// World: camera coordinates, y up, sizes in world units. Screen: the
/// 1280x720 reference canvas, y down, sizes in canvas pixels.
enum class Space : std::uint8_t { World, Screen };

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct SpriteDraw {
  std::string_view image;  ///< path relative to assets/sprites, e.g. "enemy.svg"
  float x = 0.0f;          ///< centre
  float y = 0.0f;
  float width = 0.1f;      ///< before scale; world units or canvas pixels by space
  float height = 0.1f;
  int layer = 0;
  bool flipX = false;      ///< mirrored horizontally about its centre
  Color tint = Color::White();
  float rotation = 0.0f;   ///< degrees, counter-clockwise as seen on screen
  float scale = 1.0f;      ///< multiplies width and height
  Space space = Space::World;
};

struct RectDraw {
  float x = 0.0f;  ///< centre
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float cornerRadius = 0.0f;  ///< same units as width; 0 draws a sharp rectangle
  Color color = Color::White();
  int layer = 0;
  Space space = Space::Screen;
};

struct TextDraw {
  std::string_view text;            ///< UTF-8; '\n' breaks a line
  std::string_view font = "Plain";  ///< a font asset name
  float x = 0.0f;                   ///< anchor, placed by align and valign
  float y = 0.0f;
  float pixelSize = 32.0f;          ///< em size on the 1280x720 canvas, whatever the space
  Color color = Color::White();
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Middle;
  float wrapWidth = 0.0f;           ///< canvas pixels; 0 wraps only at '\n'
  int layer = 0;
  Space space = Space::Screen;
};

enum class DrawKind : std::uint8_t { Sprite, Rect, Text };

/// A stored command. Strings live in the list's own buffer; read them through
/// DrawList::image() and DrawList::text(), valid until the next Clear().
struct DrawCommand {
  DrawKind kind = DrawKind::Sprite;
  Space space = Space::World;
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Middle;
  bool flipX = false;
  int layer = 0;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  float rotation = 0.0f;
  float cornerRadius = 0.0f;
  float pixelSize = 0.0f;
  float wrapWidth = 0.0f;
  Color color;
  std::uint32_t strBegin = 0, strSize = 0;    // image path or text
  std::uint32_t fontBegin = 0, fontSize = 0;  // text only
};

class DrawList {
 public:
  void Clear();
  void Add(const SpriteDraw& sprite);
  void Add(const RectDraw& rect);
  void Add(const TextDraw& text);

  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::size_t size() const { return commands_.size(); }
  bool empty() const { return commands_.empty(); }
  std::string_view image(const DrawCommand& c) const { return view(c.strBegin, c.strSize); }
  std::string_view text(const DrawCommand& c) const { return view(c.strBegin, c.strSize); }
  std::string_view font(const DrawCommand& c) const { return view(c.fontBegin, c.fontSize); }

  /// Fills `order` with command indices by ascending layer, stable within a
  /// layer. Reuses the vector's capacity.
  void DrawOrder(std::vector<std::uint32_t>& order) const;

 private:
  std::uint32_t Store(std::string_view s);
  std::string_view view(std::uint32_t begin, std::uint32_t size) const {
    return std::string_view(strings_).substr(begin, size);
  }

  std::vector<DrawCommand> commands_;
  std::string strings_;  // all strings of the frame, back to back
};

}  // namespace fw
