#include "framework/platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/null_renderer.h"
#include "framework/platform/sdl/render_driver_choice.h"
#include "framework/runtime/debug_log.h"
#include "tests/support/temp_folder.h"

namespace fw {
namespace {

constexpr std::uint32_t kMagenta = 0xFFFF00FFu;

// An offscreen renderer on a private assets folder, with its log captured.
class OffscreenTest : public testing::Test {
 protected:
  void SetUp() override {
    assets_ = folder_.path();
    std::filesystem::create_directories(assets_ / "sprites");
    log_.SetEchoToStderr(false);
    log_.AddObserver([this](std::string_view line) { lines_.emplace_back(line); });
    Make(640, 360);
  }
  void TearDown() override { renderer_.reset(); }
  void Make(int w, int h) {
    renderer_ = Offscreen(w, h);
    ASSERT_NE(renderer_, nullptr);
  }
  /// A renderer of its own on the test's assets, with a raster cache folder if given.
  std::unique_ptr<SdlRenderer> Offscreen(int w, int h, const std::filesystem::path& spriteCache = {}) {
    SdlRendererConfig config;
    config.offscreen = true;
    config.width = w;
    config.height = h;
    config.assetsDir = assets_;
    config.log = &log_;
    config.spriteCacheDir = spriteCache;
    std::string error;
    auto renderer = SdlRenderer::Create(config, &error);
    EXPECT_NE(renderer, nullptr) << error;
    return renderer;
  }
  void WriteSprite(const std::string& name, const std::string& fill) {
    std::ofstream(assets_ / "sprites" / name)
        << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
           "<rect width='10' height='10' fill='" << fill << "'/></svg>";
  }
  std::uint32_t Pixel(int x, int y) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->ReadLastFrame(px, &w, &h));
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return px[static_cast<std::size_t>(y) * w + x];
  }
  int CountLines(std::string_view needle) const {
    int n = 0;
    for (const auto& l : lines_) n += l.find(needle) != std::string::npos;
    return n;
  }

  test_support::TempFolder folder_;
  std::filesystem::path assets_;
  DebugLog log_;
  std::vector<std::string> lines_;
  std::unique_ptr<SdlRenderer> renderer_;
};

TEST_F(OffscreenTest, TextIsRasterisedOnceAndDrawnFromTheCacheAfterwards) {
  DrawList list;
  auto fill = [&](Color c, std::string_view score) {
    list.Clear();
    list.Add(TextDraw{.text = "Score", .font = "Occidental", .x = 100, .y = 100, .color = c});
    list.Add(TextDraw{.text = "점수", .font = "Korean", .x = 100, .y = 200, .color = c});
    list.Add(TextDraw{.text = score, .font = "Plain", .x = 100, .y = 300, .color = c});
  };
  fill(Color::White(), "00000025");
  renderer_->Render(list);
  EXPECT_EQ(renderer_->stats().textRasterisations, 3u);
  fill(Color::White(), "00000025");
  renderer_->Render(list);
  EXPECT_EQ(renderer_->stats().textRasterisations, 3u) << "a steady frame rasterised text";
  fill(Color{255, 0, 0, 128}, "00000025");  // colour is applied at draw time
  renderer_->Render(list);
  EXPECT_EQ(renderer_->stats().textRasterisations, 3u);
  fill(Color::White(), "00000050");  // a new score: that label only
  renderer_->Render(list);
  EXPECT_EQ(renderer_->stats().textRasterisations, 4u);
  // A resize changes the pixel size: everything once more.
  renderer_->SetOutputSize(1280, 720);
  renderer_->Render(list);
  EXPECT_EQ(renderer_->stats().textRasterisations, 7u);
}

// A boxed text is fitted (measured at several sizes) when it, its box, its
// font or the window's scale changes, not every frame; the frames drawn from
// the kept size are the same pixels as the frame that searched for it.
TEST_F(OffscreenTest, FittedTextsSearchTheirSizeOnlyWhenSomethingChanges) {
  DrawList list;
  auto fill = [&](std::string_view text, float boxWidth) {
    list.Clear();
    list.Add(TextDraw{.text = text, .font = "Plain", .x = 320, .y = 100, .pixelSize = 40, .boxWidth = boxWidth,
                      .boxHeight = 44, .minPixelSize = 8});
    list.Add(TextDraw{.text = "no box", .font = "Plain", .x = 320, .y = 300});
  };
  auto frame = [&] {
    renderer_->Render(list);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->ReadLastFrame(px, &w, &h));
    return px;
  };
  fill("a caption far too long for its box", 200);
  const auto searched = frame();
  EXPECT_EQ(renderer_->stats().textFitSearches, 1u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame() == searched) << "frame " << i << " from the kept size";
  EXPECT_EQ(renderer_->stats().textFitSearches, 1u);
  // The same text with another box or another text in the same box: fitted again.
  fill("a caption far too long for its box", 160);
  frame();
  EXPECT_EQ(renderer_->stats().textFitSearches, 2u);
  fill("another caption, too long as well", 160);
  frame();
  EXPECT_EQ(renderer_->stats().textFitSearches, 3u);
  // Back to the first: its fit is still known, and it draws as it did.
  fill("a caption far too long for its box", 200);
  EXPECT_TRUE(frame() == searched);
  EXPECT_EQ(renderer_->stats().textFitSearches, 3u);
  const TextFit fit = renderer_->FitText(TextDraw{.text = "a caption far too long for its box", .font = "Plain",
                                                  .pixelSize = 40, .boxWidth = 200, .boxHeight = 44,
                                                  .minPixelSize = 8});
  EXPECT_TRUE(fit.fits);
  EXPECT_LT(fit.pixelSize, 40.0f);
  // A resize changes the scale: a new fit.
  renderer_->SetOutputSize(1280, 720);
  frame();
  EXPECT_EQ(renderer_->stats().textFitSearches, 4u);
}

TEST_F(OffscreenTest, TextDrawsInItsColourAroundItsAnchor) {
  DrawList list;
  list.Add(TextDraw{.text = "HHH", .font = "Occidental", .x = 640, .y = 360, .pixelSize = 80,
                    .color = {0, 255, 0, 255}});
  renderer_->Render(list);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadLastFrame(px, &w, &h));
  int green = 0, other = 0, minX = w, maxX = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
      if (p == 0xFF000000u) continue;
      // Anti-aliased edges are darker green, never another hue.
      if ((p & 0x00FF00FFu) == 0) {
        ++green;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      } else {
        ++other;
      }
    }
  }
  EXPECT_GT(green, 500);
  EXPECT_EQ(other, 0);
  EXPECT_NEAR((minX + maxX) / 2.0, 320.0, 4.0);  // centred on the anchor
}

// The box of lit pixels in the last frame.
struct Extent {
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
Extent LitExtent(SdlRenderer& renderer) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  Extent e;
  if (!renderer.ReadLastFrame(px, &w, &h)) return e;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[static_cast<std::size_t>(y) * w + x] != 0xFF000000u) {
        e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
      }
  return e;
}

TEST_F(OffscreenTest, WrappedTextKeepsToItsWidthInEveryScript) {
  const std::pair<const char*, const char*> texts[] = {
      {"Occidental", "Move with the joystick, by dragging or with the arrow keys. Catch the droppings!"},
      {"Japanese", "ジョイスティック、ドラッグ、または矢印キーで移動しよう。フンをバケツでキャッチ！"},
      {"Korean", "조이스틱이나 드래그, 방향키로 움직이세요. 떨어지는 똥을 양동이로 받으세요!"},
  };
  for (auto [font, text] : texts) {
    SCOPED_TRACE(font);
    DrawList list;
    // 300 canvas pixels are 150 window pixels at this size.
    list.Add(TextDraw{.text = text, .font = font, .x = 100, .y = 20, .pixelSize = 30, .align = HAlign::Left,
                      .valign = VAlign::Top, .wrapWidth = 300});
    renderer_->Render(list);
    Extent e = LitExtent(*renderer_);
    EXPECT_GE(e.minX, 50);
    EXPECT_LE(e.maxX, 50 + 150);
    EXPECT_GT(e.maxY - e.minY, 3 * 15) << "expected several lines";
  }
}

TEST_F(OffscreenTest, ControlCharactersDrawNothing) {
  // "\r\n" line ends and stray controls must not show as missing-glyph boxes.
  DrawList list;
  list.Add(TextDraw{.text = "\r\x01\t", .font = "Occidental", .x = 640, .y = 360, .pixelSize = 60});
  renderer_->Render(list);
  EXPECT_EQ(LitExtent(*renderer_).maxX, -1) << "something was drawn";
  list.Clear();
  list.Add(TextDraw{.text = "A\r\nB", .font = "Occidental", .x = 640, .y = 360, .pixelSize = 60});
  renderer_->Render(list);
  Extent twoLines = LitExtent(*renderer_);
  list.Clear();
  list.Add(TextDraw{.text = "A\nB", .font = "Occidental", .x = 640, .y = 360, .pixelSize = 60});
  renderer_->Render(list);
  Extent plain = LitExtent(*renderer_);
  EXPECT_EQ(twoLines.minX, plain.minX);
  EXPECT_EQ(twoLines.maxX, plain.maxX);
  EXPECT_EQ(twoLines.maxY, plain.maxY);
}

TEST_F(OffscreenTest, MissingSpriteShowsACheckerAndLogsOnce) {
  DrawList list;
  list.Add(SpriteDraw{.image = "enemy.svg", .width = 1.0f, .height = 0.5f});
  for (int i = 0; i < 3; ++i) renderer_->Render(list);
  // Somewhere in the sprite's square there is the checker's magenta.
  bool magenta = false;
  for (int x = 170; x < 470 && !magenta; x += 3) magenta = Pixel(x, 180) == kMagenta;
  EXPECT_TRUE(magenta);
  EXPECT_EQ(CountLines("sprite missing or broken: enemy.svg"), 1);
}

TEST_F(OffscreenTest, MissingSpriteUsesThePlaceholderSvgWhenThereIsOne) {
  WriteSprite("placeholder.svg", "#00ff00");
  // A broken PNG rather than a broken SVG: SDL_image's SVG reader leaks a
  // little on malformed files, which would fail the sanitizer run.
  std::ofstream(assets_ / "sprites" / "broken.png") << "this is not a picture";
  DrawList list;
  list.Add(SpriteDraw{.image = "broken.png", .width = 1.0f, .height = 0.5f});
  list.Add(SpriteDraw{.image = "../outside.svg", .x = 0.8f, .width = 0.2f, .height = 0.2f});
  renderer_->Render(list);
  EXPECT_EQ(Pixel(320, 180), 0xFF00FF00u);
  EXPECT_EQ(Pixel(576, 180), 0xFF00FF00u);  // a path out of the sprites folder is not followed
  EXPECT_EQ(CountLines("broken.png"), 1);
  EXPECT_EQ(CountLines("../outside.svg"), 1);
}

TEST_F(OffscreenTest, SpritesRasteriseAtDrawnSizeOnlyWhenTheSizeStepChanges) {
  WriteSprite("box.svg", "#0000ff");
  DrawList list;
  auto draw = [&](float scale) {
    list.Clear();
    list.Add(SpriteDraw{.image = "box.svg", .width = 0.47f, .height = 0.47f, .scale = scale});  // 151 px
    renderer_->Render(list);
  };
  draw(1.0f);
  draw(1.0f);
  draw(1.01f);  // a small squash stays in its size step
  EXPECT_EQ(renderer_->stats().spriteRasterisations, 1u);
  draw(2.0f);
  EXPECT_EQ(renderer_->stats().spriteRasterisations, 2u);
  EXPECT_EQ(Pixel(320, 180), 0xFF0000FFu);
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// With a raster cache folder the first run stores what it rasterised and the
// next one reads it back: the frames are the same pixel for pixel as a run
// without the cache (edges and a gradient included), and an edited SVG is
// rasterised afresh rather than read stale.
TEST_F(OffscreenTest, RasterCacheGivesTheSameFramesAndMissesAnEditedImage) {
  std::ofstream(assets_ / "sprites" / "round.svg")
      << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
         "<defs><linearGradient id='g'><stop offset='0' stop-color='#f80'/><stop offset='1' stop-color='#08f'/>"
         "</linearGradient></defs><circle cx='5' cy='5' r='4.3' fill='url(#g)' opacity='0.8'/></svg>";
  const auto cacheDir = assets_ / "cache";
  auto frame = [&](const std::filesystem::path& cache, std::uint64_t* fromDisk) {
    auto renderer = Offscreen(640, 360, cache);
    if (!renderer) return std::vector<std::uint32_t>{};
    DrawList list;
    list.Add(SpriteDraw{.image = "round.svg", .width = 0.63f, .height = 0.41f});
    list.Add(SpriteDraw{.image = "round.svg", .x = 0.6f, .width = 0.2f, .height = 0.2f});
    renderer->Render(list);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->ReadLastFrame(px, &w, &h));
    *fromDisk = renderer->stats().spritesFromDisk;
    return px;
  };
  std::uint64_t fromDisk = 0;
  const auto plain = frame({}, &fromDisk);
  EXPECT_EQ(fromDisk, 0u);
  const auto first = frame(cacheDir, &fromDisk);
  EXPECT_EQ(fromDisk, 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cacheDir), {}), 2);  // two raster sizes
  const auto cached = frame(cacheDir, &fromDisk);
  EXPECT_EQ(fromDisk, 2u);
  EXPECT_TRUE(first == plain);
  EXPECT_TRUE(cached == plain);

  WriteSprite("round.svg", "#00ff00");
  const auto edited = frame(cacheDir, &fromDisk);
  EXPECT_EQ(fromDisk, 0u);
  EXPECT_EQ(edited[180 * 640 + 320], 0xFF00FF00u);
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// A flipped sprite is drawn from a mirrored texture of its own: its left
// half shows the image's right half, also when its pixels come back from the
// raster cache, and mirroring one draw leaves the upright one as it was.
TEST_F(OffscreenTest, FlippedSpritesAreMirroredWhereverTheirPixelsComeFrom) {
  std::ofstream(assets_ / "sprites" / "halves.svg")
      << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
         "<rect width='5' height='10' fill='#ff0000'/><rect x='5' width='5' height='10' fill='#0000ff'/></svg>";
  const auto cacheDir = assets_ / "cache";
  constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
  struct Case {
    std::filesystem::path cache;
    const char* what;
  };
  for (const Case& c : {Case{{}, "rasterised"}, Case{cacheDir, "rasterised and stored"}, Case{cacheDir, "from the cache"}}) {
    renderer_ = Offscreen(640, 360, c.cache);
    ASSERT_NE(renderer_, nullptr);
    DrawList list;
    list.Add(SpriteDraw{.image = "halves.svg", .x = -0.4f, .width = 0.5f, .height = 0.5f, .flipX = true});
    list.Add(SpriteDraw{.image = "halves.svg", .x = 0.4f, .width = 0.5f, .height = 0.5f});
    renderer_->Render(list);
    const int flipped = 320 - 128, upright = 320 + 128;  // the sprites' centres, 0.4 world units either side
    EXPECT_EQ(Pixel(flipped - 30, 180), kBlue) << c.what;
    EXPECT_EQ(Pixel(flipped + 30, 180), kRed) << c.what;
    EXPECT_EQ(Pixel(upright - 30, 180), kRed) << c.what;
    EXPECT_EQ(Pixel(upright + 30, 180), kBlue) << c.what;
  }
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// Rounded rectangles: cut corners, a full body, and a translucent colour
// blended once everywhere inside (no seams where pieces would overlap).
TEST_F(OffscreenTest, RoundedRectanglesCutTheirCornersAndBlendOnce) {
  DrawList list;
  list.Add(RectDraw{.x = 640, .y = 360, .width = 1280, .height = 720, .color = {0, 0, 0, 255}});
  list.Add(RectDraw{.x = 640, .y = 360, .width = 400, .height = 200, .cornerRadius = 40,
                    .color = {255, 255, 255, 128}, .layer = 1});
  list.Add(RectDraw{.x = 200, .y = 360, .width = 100, .height = 30, .cornerRadius = 500,
                    .color = {0, 255, 0, 255}, .layer = 1});  // a radius past half the height: a pill
  renderer_->Render(list);
  // The translucent one spans x 220-420, y 130-230 at half scale, corners of radius 20.
  const std::uint32_t half = Pixel(320, 180);
  EXPECT_NE(half, 0xFF000000u);
  EXPECT_NE(half, 0xFFFFFFFFu);
  for (auto [x, y] : {std::pair{222, 180}, {320, 132}, {417, 210}, {320, 228}, {240, 150}, {400, 210}})
    EXPECT_EQ(Pixel(x, y), half) << x << "," << y;
  for (auto [x, y] : {std::pair{221, 131}, {418, 131}, {221, 228}, {418, 228}})
    EXPECT_EQ(Pixel(x, y), 0xFF000000u) << "corner " << x << "," << y;
  EXPECT_EQ(Pixel(100, 180), 0xFF00FF00u);
  EXPECT_EQ(Pixel(76, 173), 0xFF000000u);  // the pill's rounded end
}

TEST_F(OffscreenTest, LayersDecideWhatIsOnTop) {
  DrawList list;
  // Added out of order; the higher layer wins, and within a layer the later one.
  list.Add(RectDraw{.x = 640, .y = 360, .width = 400, .height = 400, .color = {0, 0, 255, 255}, .layer = 3});
  list.Add(RectDraw{.x = 640, .y = 360, .width = 600, .height = 600, .color = {255, 0, 0, 255}, .layer = 1});
  list.Add(RectDraw{.x = 640, .y = 360, .width = 200, .height = 200, .cornerRadius = 20,
                    .color = {0, 255, 0, 255}, .layer = 3});
  renderer_->Render(list);
  EXPECT_EQ(Pixel(320, 180), 0xFF00FF00u);  // canvas centre at half scale
  EXPECT_EQ(Pixel(320 - 75, 180), 0xFF0000FFu);
  EXPECT_EQ(Pixel(320 - 125, 180), 0xFFFF0000u);
}

TEST_F(OffscreenTest, BarsStayBlackAroundTheField) {
  renderer_->SetOutputSize(640, 480);  // 4:3: 60 px bars top and bottom
  DrawList list;
  list.Add(RectDraw{.width = 4.0f, .height = 4.0f, .color = {255, 255, 255, 255}, .space = Space::World});
  renderer_->Render(list);
  EXPECT_EQ(Pixel(320, 30), 0xFF000000u);
  EXPECT_EQ(Pixel(320, 450), 0xFF000000u);
  EXPECT_EQ(Pixel(320, 61), 0xFFFFFFFFu);
  EXPECT_EQ(renderer_->viewport().FieldRect(), (RectF{0, 60, 640, 360}));
}

std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
           header[at + 3];
  };
  return {be(16), be(20)};  // IHDR width and height
}

TEST_F(OffscreenTest, ScreenshotWritesAPngOfTheOutputSize) {
  auto file = assets_ / "shot.png";
  EXPECT_FALSE(renderer_->SaveScreenshot(file)) << "nothing drawn yet";
  EXPECT_EQ(CountLines("no frame drawn yet"), 1);
  DrawList list;
  list.Add(TextDraw{.text = "Game over!", .font = "Occidental", .x = 640, .y = 360});
  renderer_->Render(list);
  ASSERT_TRUE(renderer_->SaveScreenshot(file));
  EXPECT_EQ(PngSize(file), (std::pair<std::uint32_t, std::uint32_t>{640, 360}));
  EXPECT_FALSE(renderer_->SaveScreenshot(assets_ / "no_such_dir" / "shot.png"));
}

TEST(SdlRendererWindow, OpensAWindowAndSavesItsFrame) {
  // Under CI there is often no display: SDL's dummy driver still gives a window.
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlRendererConfig config;
  config.assetsDir = std::filesystem::path(KESTRUMBLE_SOURCE_DIR) / "assets";
  config.vsync = false;
  DebugLog log;
  log.SetEchoToStderr(false);
  config.log = &log;
  std::string error;
  auto renderer = SdlRenderer::Create(config, &error);
  if (!renderer) GTEST_SKIP() << "no video driver could start: " << error;
  EXPECT_NE(renderer->windowId(), 0u);
  if (!MachineHasGraphicsDevice() && !std::getenv("SDL_RENDER_DRIVER")) {
    // Drawn in software: no GL library is loaded (not even to show the
    // window's surface), and the window loop must keep the pace itself.
    EXPECT_FALSE(renderer->presentWaitsForDisplay());
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      EXPECT_EQ(line.find("libGL"), std::string::npos) << line;
      EXPECT_EQ(line.find("_dri.so"), std::string::npos) << line;
    }
  }
  DrawList list;
  list.Add(RectDraw{.x = 640, .y = 360, .width = 100, .height = 100});
  renderer->Render(list);
  const test_support::TempFolder folder;
  const auto file = folder / "gfx_window_shot.png";
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  EXPECT_EQ(PngSize(file), (std::pair<std::uint32_t, std::uint32_t>{1280, 720}));
}

TEST(NullRenderer, CountsFramesAndCommands) {
  NullRenderer renderer;
  DrawList list;
  list.Add(RectDraw{});
  list.Add(TextDraw{.text = "x"});
  renderer.Render(list);
  renderer.Render(list);
  EXPECT_EQ(renderer.stats().frames, 2u);
  EXPECT_EQ(renderer.stats().commands, 4u);
  EXPECT_EQ(renderer.stats().lastFrameCommands, 2u);
  EXPECT_FALSE(renderer.SaveScreenshot("x.png"));
}

}  // namespace
}  // namespace fw
