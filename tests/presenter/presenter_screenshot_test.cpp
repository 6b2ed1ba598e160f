// Screenshots of the frame at a given running time: when it is taken, what a
// failure says, and a real offscreen frame written to a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "framework/graphics/null_renderer.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "presenter_fixture.h"
#include "tests/support/temp_folder.h"

namespace fw {
namespace {

using testing::PresenterWorld;
using State = ScenePresenter::ScreenshotState;

// Four frames of 0.02 s reach 0.08 s and leave the request pending, and the fifth reaches 0.1 s.
// With the time scale at zero, this also shows that the deadline follows the presenter's running
// time and not the scaled game clock.
TEST(Screenshot, IsTakenOnTheFirstFrameAtItsTimeEvenWhenPaused) {
  PresenterWorld world;
  world.Load(R"([{"name": "a", "components": [{"type": "Sprite", "image": "enemy.svg"}]}])");
  EXPECT_EQ(world.presenter.screenshotState(), State::None);
  world.presenter.RequestScreenshot("shot.png", 0.1);
  world.engine.clock().SetTimeScale(0.0f);  // the pause panel must be photographable
  world.Frames(4);
  EXPECT_EQ(world.presenter.screenshotState(), State::Pending);
  EXPECT_TRUE(world.renderer.saves.empty());
  world.Frames(1);
  // The size check is fatal because the next lines index the first entry.
  ASSERT_EQ(world.renderer.saves.size(), 1u);
  EXPECT_EQ(world.renderer.saves[0].file, "shot.png");
  // The recording renderer raises its frame count in Render, so a save made before the fifth frame
  // was drawn would carry the number 4.
  EXPECT_EQ(world.renderer.saves[0].frame, 5u) << "0.1 s at 0.02 s a frame, after that frame is drawn";
  EXPECT_EQ(world.presenter.screenshotState(), State::Saved);
  EXPECT_EQ(world.CountLines("Screenshot saved to shot.png"), 1);
  // The time stays past the deadline for ten more frames, yet a finished request must not fire
  // again.
  world.Frames(10);
  EXPECT_EQ(world.renderer.saves.size(), 1u) << "taken once";
}

// Goes through three causes of failure in one world: a renderer that refuses to save, one that
// draws nothing, and no renderer at all. Each must end in Failed.
TEST(Screenshot, AFailedSaveIsReportedNotHidden) {
  PresenterWorld world;
  world.renderer.saveSucceeds = false;
  // A time of zero makes the request due on the very next frame.
  world.presenter.RequestScreenshot("shot.png", 0.0);
  world.Frames(1);
  EXPECT_EQ(world.presenter.screenshotState(), State::Failed);
  EXPECT_EQ(world.CountLines("Screenshot not saved to shot.png"), 1);

  NullRenderer null;
  world.presenter.SetRenderer(&null);
  world.presenter.RequestScreenshot("again.png", 0.0);
  world.Frames(1);
  EXPECT_EQ(world.presenter.screenshotState(), State::Failed) << "a null renderer has no frame to save";

  // Without a renderer the frame must still run, and the log gives this cause its own wording. The
  // call also drops the pointer to the local null renderer before that object goes out of scope.
  world.presenter.SetRenderer(nullptr);
  world.presenter.RequestScreenshot("none.png", 0.0);
  world.Frames(1);
  EXPECT_EQ(world.presenter.screenshotState(), State::Failed);
  EXPECT_EQ(world.CountLines("Screenshot not saved to none.png: nothing renders the frames"), 1);
}

// A real frame: the offscreen software renderer needs no video driver, but
// SDL may still refuse to start on an odd machine; then the test says why.
TEST(Screenshot, AnOffscreenFrameOfASmallSceneIsSavedAsAPng) {
  PresenterWorld world;
  SdlRendererConfig config;
  config.offscreen = true;
  config.width = 640;
  config.height = 360;
  config.assetsDir = testing::RealAssets();
  config.log = &world.log;
  std::string error;
  auto renderer = SdlRenderer::Create(config, &error);
  // GTEST_SKIP leaves the test at once, so the renderer is known to exist from here on.
  if (!renderer) GTEST_SKIP() << "no SDL renderer could start: " << error;
  // The presenter gets a plain pointer and the test keeps ownership, so the renderer has to
  // outlive the frames below.
  world.presenter.SetRenderer(renderer.get());
  world.Load(R"([
    {"name": "sky", "components": [{"type": "Sprite", "image": "background_sky.svg", "size": [2, 1.125], "layer": -100}]},
    {"name": "culo", "position": [0, 0.3], "components": [
      {"type": "Sprite", "image": "enemy.svg", "size": [0.3, 0.3], "layer": 10},
      {"type": "Animator", "controller": "enemy"}]},
    {"name": "Canvas", "children": [
      {"name": "Score", "position": [640, 40], "components": [{"type": "TextLabel", "text": "00000125", "size": 44}]},
      {"name": "Pausa", "position": [1200, 60], "components": [{"type": "Button", "size": [200, 72]}], "children": [
        {"name": "Label", "components": [{"type": "TextLabel", "text": "Pause", "color": "#3b2a4a"}]}]}]}])");
  const test_support::TempFolder folder;
  const auto file = folder / "presenter_shot.png";
  world.presenter.RequestScreenshot(file, 0.1);
  // Six frames make 0.12 s, one frame more than the request needs.
  world.Frames(6);
  ASSERT_EQ(world.presenter.screenshotState(), State::Saved) << (world.logLines.empty() ? "" : world.logLines.back());

  std::ifstream in(file, std::ios::binary);
  // Zeroed first, so a short or failed read compares as unequal instead of using leftover memory.
  // A PNG starts with a non-text byte followed by the letters PNG, hence the offset of one below.
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  // A low bar that only rules out a file with a header and hardly any picture.
  EXPECT_GT(std::filesystem::file_size(file), 1000u);

  // The enemy covers the field's upper middle; the sky's left edge is not it.
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadLastFrame(px, &w, &h));
  ASSERT_EQ(w, 640);
  // Pixels are stored row by row, so (5, 5) at width 640 is entry 5 × 640 + 5 = 3205.
  auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; };
  // The renderer's own viewport converts the enemy's world position to a pixel, so the test does
  // not repeat the scaling.
  const Point2 enemy = renderer->viewport().WorldToWindow({0.0f, 0.3f});
  // Both pixels are on the same row, one at the enemy's centre and one near the left edge, where
  // only the sky reaches.
  EXPECT_NE(at(static_cast<int>(enemy.x), static_cast<int>(enemy.y)), at(5, static_cast<int>(enemy.y)));
  // The mask drops the top byte, so only the lower three decide whether the pixel is black.
  EXPECT_NE(at(5, 5) & 0xFFFFFFu, 0u) << "the sky is drawn, not left black";
  // Setting this variable to a path keeps a copy of the picture to look at, replacing a file
  // already there.
  if (const char* keep = std::getenv("KESTRUMBLE_KEEP_SHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace fw
