#include "framework/graphics/draw_list.h"

#include <algorithm>

namespace fw {

void DrawList::Clear() {
  commands_.clear();
  strings_.clear();
}

std::uint32_t DrawList::Store(std::string_view s) {
  auto begin = static_cast<std::uint32_t>(strings_.size());
  strings_.append(s);
  return begin;
}

void DrawList::Add(const SpriteDraw& s) {
  DrawCommand c;
  c.kind = DrawKind::Sprite;
  c.space = s.space;
  c.layer = s.layer;
  c.x = s.x;
  c.y = s.y;
  c.width = s.width * s.scale;
  c.height = s.height * s.scale;
  c.flipX = s.flipX;
  c.color = s.tint;
  c.rotation = s.rotation;
  c.strBegin = Store(s.image);
  c.strSize = static_cast<std::uint32_t>(s.image.size());
  commands_.push_back(c);
}

void DrawList::Add(const RectDraw& r) {
  DrawCommand c;
  c.kind = DrawKind::Rect;
  c.space = r.space;
  c.layer = r.layer;
  c.x = r.x;
  c.y = r.y;
  c.width = r.width;
  c.height = r.height;
  c.cornerRadius = r.cornerRadius;
  c.color = r.color;
  commands_.push_back(c);
}

void DrawList::Add(const TextDraw& t) {
  DrawCommand c;
  c.kind = DrawKind::Text;
  c.space = t.space;
  c.layer = t.layer;
  c.x = t.x;
  c.y = t.y;
  c.align = t.align;
  c.valign = t.valign;
  c.pixelSize = t.pixelSize;
  c.wrapWidth = t.wrapWidth;
  c.boxWidth = t.boxWidth;
  c.boxHeight = t.boxHeight;
  c.minPixelSize = t.minPixelSize;
  c.color = t.color;
  c.strBegin = Store(t.text);
  c.strSize = static_cast<std::uint32_t>(t.text.size());
  c.fontBegin = Store(t.font);
  c.fontSize = static_cast<std::uint32_t>(t.font.size());
  commands_.push_back(c);
}

void DrawList::DrawOrder(std::vector<std::uint32_t>& order) const {
  order.resize(commands_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Ties broken by index: stable without std::stable_sort's scratch buffer.
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    int la = commands_[a].layer, lb = commands_[b].layer;
    return la != lb ? la < lb : a < b;
  });
}

}  // namespace fw
