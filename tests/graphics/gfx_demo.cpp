// A tiny tour of the drawing backend: a few sprites, panels and texts in every
// script the game uses, written to a PNG.
//
//   gfx_demo [--window] [--size WxH] [--frames N] OUT.png
//
// Offscreen by default (no video driver needed); --window opens the real
// window, e.g. under `xvfb-run -a`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/graphics/draw_list.h"
#include "framework/graphics/sdl_renderer.h"
#include "framework/runtime/debug_log.h"

namespace {

void BuildScene(fw::DrawList& list) {
  // Initialization of the frame: the sky, then the props on top of it.
  list.Add(fw::SpriteDraw{.image = "background_sky.svg", .width = 2.0f, .height = 1.125f, .layer = -10});
  list.Add(fw::SpriteDraw{.image = "enemy.svg", .x = -0.6f, .y = 0.35f, .width = 0.3f, .height = 0.2f, .layer = 1});
  list.Add(fw::SpriteDraw{.image = "enemy.svg", .x = 0.6f, .y = 0.35f, .width = 0.3f, .height = 0.2f, .layer = 1,
                          .flipX = true, .tint = {255, 200, 200, 255}, .rotation = 15.0f});
  list.Add(fw::SpriteDraw{.image = "no_such_sprite.svg", .x = 0.0f, .y = 0.3f, .width = 0.15f, .height = 0.15f, .layer = 1});

  // A panel with rounded corners, in canvas pixels.
  list.Add(fw::RectDraw{.x = 640, .y = 430, .width = 1100, .height = 480, .cornerRadius = 28,
                        .color = {20, 30, 60, 200}, .layer = 5});
  struct Sample {
    const char* font;
    const char* text;
  };
  const Sample samples[] = {
      {"Occidental", "Play again (1 credit) · Žluťoučký kůň · Ąžuolas · Őrült"},
      {"Bulgarian", "Играй отново · Начално меню · Ниво 7"},
      {"Greek", "Παίξε ξανά · Κύριο μενού · Επίπεδο 7"},
      {"Japanese", "もう一度プレイ（1クレジット）"},
      {"Korean", "다시 하기 (크레딧 1개)"},
      {"ChineseSimplified", "再玩一次（1 个积分）"},
      {"Plain", "# Name Score · 순위 이름 점수 · Место Имя Счёт · 排名 名字 分数 · 順位 名前 スコア"},
  };
  float y = 220;
  for (const Sample& s : samples) {
    list.Add(fw::TextDraw{.text = s.text, .font = s.font, .x = 110, .y = y, .pixelSize = 34,
                          .color = {255, 250, 230, 255}, .align = fw::HAlign::Left, .layer = 6});
    y += 56;
  }
  list.Add(fw::TextDraw{.text = "Kestrumble", .font = "Occidental", .x = 640, .y = 90, .pixelSize = 72,
                        .color = {255, 220, 60, 255}, .layer = 6});
  list.Add(fw::TextDraw{.text = "Wrapped text keeps to its width and breaks between words, centred.",
                        .font = "Occidental", .x = 640, .y = 640, .pixelSize = 26, .wrapWidth = 500, .layer = 6});
}

}  // namespace

int main(int argc, char** argv) {
  fw::SdlRendererConfig config;
  config.offscreen = true;
  config.assetsDir = std::string(KESTRUMBLE_SOURCE_DIR) + "/assets";
  int frames = 2;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--window") {
      config.offscreen = false;
    } else if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &config.width, &config.height) != 2) {
        std::fprintf(stderr, "--size wants WxH, e.g. 1280x720\n");
        return 2;
      }
    } else if (arg == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      out = argv[i];
    }
  }
  if (!out) {
    std::fprintf(stderr, "usage: gfx_demo [--window] [--size WxH] [--frames N] OUT.png\n");
    return 2;
  }
  fw::DebugLog log;
  config.log = &log;
  std::string error;
  auto renderer = fw::SdlRenderer::Create(config, &error);
  if (!renderer) {
    std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
    return 1;
  }
  fw::DrawList list;
  for (int f = 0; f < frames; ++f) {
    list.Clear();
    BuildScene(list);
    renderer->Render(list);
  }
  if (!renderer->SaveScreenshot(out)) return 1;
  const fw::RenderStats& st = renderer->stats();
  std::printf("%s: %llu frames, %llu text and %llu sprite rasterisations\n", out,
              static_cast<unsigned long long>(st.frames), static_cast<unsigned long long>(st.textRasterisations),
              static_cast<unsigned long long>(st.spriteRasterisations));
  return 0;
}
