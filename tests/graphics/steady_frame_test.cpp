// A steady frame (same sprites and texts as the last one) must not allocate:
// the draw list, the draw order and both caches reuse what they have.
#include <gtest/gtest.h>

#include "framework/platform/sdl/sdl_renderer.h"
#include "tests/support/allocation_counter.h"

namespace fw {
namespace {

TEST(SteadyFrame, DrawsWithoutAllocating) {
  SdlRendererConfig config;
  config.offscreen = true;
  config.assetsDir = std::filesystem::path(KESTRUMBLE_SOURCE_DIR) / "assets";
  std::string error;
  auto renderer = SdlRenderer::Create(config, &error);
  ASSERT_NE(renderer, nullptr) << error;
  DrawList list;
  auto fill = [&] {
    list.Clear();
    list.Add(SpriteDraw{.image = "background_sky.svg", .width = 2.0f, .height = 1.125f});
    list.Add(SpriteDraw{.image = "missing_on_purpose.svg", .x = 0.5f, .width = 0.2f, .height = 0.2f, .flipX = true});
    list.Add(RectDraw{.x = 640, .y = 600, .width = 300, .height = 80, .cornerRadius = 16, .color = {0, 0, 0, 160}});
    list.Add(TextDraw{.text = "A label long enough to leave the small-string buffer", .font = "Occidental",
                      .x = 640, .y = 600, .wrapWidth = 280});
    list.Add(TextDraw{.text = "# 순위 Место 排名", .font = "Plain", .x = 640, .y = 100});
  };
  for (int i = 0; i < 3; ++i) {
    fill();
    renderer->Render(list);
  }
  long before = test_support::AllocationsSoFar();
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
  for (int i = 0; i < 10; ++i) {
    fill();
    renderer->Render(list);
  }
  EXPECT_EQ(test_support::AllocationsSoFar() - before, 0);
}

}  // namespace
}  // namespace fw
