/*
 * Exercises DrawList as a recorder of draw commands: commands stay in the order they were added,
 * DrawOrder supplies indices sorted by layer, and strings are read back through the list that owns
 * them. Addition order within a layer matters because it decides what is painted on top.
 */
#include "framework/graphics/draw_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

std::vector<std::string> OrderedTexts(const DrawList& list) {
  std::vector<std::uint32_t> order;
  // Fills in positions within commands() and leaves the commands themselves where they are.
  list.DrawOrder(order);
  std::vector<std::string> out;
  for (std::uint32_t i : order) out.emplace_back(list.text(list.commands()[i]));
  return out;
}

TEST(DrawList, SortsByLayerAndKeepsAdditionOrderWithinALayer) {
  DrawList list;
  const std::pair<const char*, int> adds[] = {{"hud-a", 10}, {"sky", -5}, {"enemy-a", 2}, {"hud-b", 10},
                                              {"enemy-b", 2}, {"enemy-c", 2}, {"neg", -5}, {"hud-c", 10}};
  for (auto [name, layer] : adds) list.Add(TextDraw{.text = name, .layer = layer});
  EXPECT_EQ(OrderedTexts(list), (std::vector<std::string>{"sky", "neg", "enemy-a", "enemy-b", "enemy-c", "hud-a",
                                                          "hud-b", "hud-c"}));
}

TEST(DrawList, StabilityHoldsForLargeEqualLayers) {
  // Large enough that an unstable sort would shuffle equal keys.
  DrawList list;
  // The width records the addition order, so layer 0 must come out with widths 0, 3, 6 and so on.
  for (int i = 0; i < 300; ++i) list.Add(RectDraw{.width = static_cast<float>(i), .layer = i % 3});
  std::vector<std::uint32_t> order;
  list.DrawOrder(order);
  ASSERT_EQ(order.size(), 300u);
  for (std::size_t k = 1; k < order.size(); ++k) {
    const DrawCommand& a = list.commands()[order[k - 1]];
    const DrawCommand& b = list.commands()[order[k]];
    ASSERT_TRUE(a.layer < b.layer || (a.layer == b.layer && a.width < b.width)) << k;
  }
}

TEST(DrawList, StringsSurviveBufferGrowthAndMixedKinds) {
  DrawList list;
  std::string longText(200, 'x');
  list.Add(SpriteDraw{.image = "enemy.svg", .width = 0.2f, .height = 0.1f, .scale = 1.5f});
  // 50 texts of 200 characters make 10,000, enough to force string storage to grow after the
  // sprite's name went in. The texts take indices 1 to 50, between the sprite at 0 and the
  // rectangle at 51.
  for (int i = 0; i < 50; ++i) list.Add(TextDraw{.text = longText, .font = "Japanese"});
  list.Add(RectDraw{.cornerRadius = 4});
  const auto& c = list.commands();
  ASSERT_EQ(c.size(), 52u);
  EXPECT_EQ(list.image(c[0]), "enemy.svg");
  EXPECT_FLOAT_EQ(c[0].width, 0.3f);  // scale applied
  EXPECT_FLOAT_EQ(c[0].height, 0.15f);
  EXPECT_EQ(list.text(c[50]), longText);
  EXPECT_EQ(list.font(c[50]), "Japanese");
  EXPECT_EQ(c[51].kind, DrawKind::Rect);
  list.Clear();
  EXPECT_TRUE(list.empty());
  // Strings added after Clear must resolve correctly, with no leftover offsets from the earlier
  // content.
  list.Add(TextDraw{.text = "after clear"});
  EXPECT_EQ(list.text(list.commands()[0]), "after clear");
}

}  // namespace
}  // namespace fw
