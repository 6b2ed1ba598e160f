// A tiny tour of the drawing backend: a few sprites, panels and texts in every
// script the game uses, written to a PNG.
//
//   gfx_demo [--window] [--size WxH] [--frames N] [--label KEY [--only F,F]] OUT.png
//
// --label KEY draws that label of assets/wordings.json in all 26 languages,
// each in the font its language uses, for a reviewer to read; --only keeps
// the listed fields (e.g. Japanese_,Korean_) and draws them larger.
// Offscreen by default (no video driver needed); --window opens the real
// window, e.g. under `xvfb-run -a`.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/graphics/draw_list.h"
#include "framework/platform/sdl/sdl_renderer.h"
#include "framework/runtime/debug_log.h"

namespace {

void BuildScene(fw::DrawList& list) {
  // Initialization of the frame: the sky, then the props on top of it.
  list.Add(fw::SpriteDraw{.image = "background_sky.svg", .width = 2.0f, .height = 1.125f, .layer = -10});
  // Sprites are placed in world units, with 0,0 at the centre and y up. The field spans x -1 to 1
  // and y -0.5625 to 0.5625, which is why the 2.0 by 1.125 sky fills it.
  list.Add(fw::SpriteDraw{.image = "enemy.svg", .x = -0.6f, .y = 0.35f, .width = 0.3f, .height = 0.2f, .layer = 1});
  list.Add(fw::SpriteDraw{.image = "enemy.svg", .x = 0.6f, .y = 0.35f, .width = 0.3f, .height = 0.2f, .layer = 1,
                          .flipX = true, .tint = {255, 200, 200, 255}, .rotation = 15.0f});
  // If the assets hold no file of this name, the renderer draws a placeholder and logs it once
  // instead of failing the frame.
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
  // Seven rows 56 apart run from y 220 to 556, inside the panel's 190 to 670 (centre 430, height
  // 480). Another sample would land at 612, close to the wrapped text at 640.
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

// Matches whole field names, trailing underscore included. "Russian_" shares the Bulgarian font,
// and any name not listed gets Plain if it starts with "tx_", otherwise Occidental. The returned
// views point at string literals, so they stay valid.
std::string_view FontFor(std::string_view field) {
  if (field == "Bulgarian_" || field == "Russian_") return "Bulgarian";
  if (field == "Greek_") return "Greek";
  if (field == "Japanese_") return "Japanese";
  if (field == "Korean_") return "Korean";
  if (field == "ChineseSimplified_") return "ChineseSimplified";
  return field.starts_with("tx_") ? "Plain" : "Occidental";
}

// Two columns of 13 rows; long wordings wrap inside their column.
bool BuildLabelSheet(fw::DrawList& list, const std::string& key, const std::string& only,
                     std::vector<std::string>& storage) {
  // A file that can't be opened needs no check of its own: with exceptions off, the parse yields a
  // discarded value, which the next test reports like an unknown key.
  std::ifstream in(std::string(KESTRUMBLE_SOURCE_DIR) + "/assets/wordings.json");
  auto table = nlohmann::json::parse(in, nullptr, false);
  if (table.is_discarded() || !table.contains(key) || !table[key].is_object()) {
    std::fprintf(stderr, "gfx_demo: no label \"%s\" in assets/wordings.json\n", key.c_str());
    return false;
  }
  list.Add(fw::RectDraw{.x = 640, .y = 360, .width = 1280, .height = 720, .color = {24, 28, 40, 255}});
  storage.clear();
  // nlohmann::json keeps object keys sorted, so the sheet runs in order of field name, not in the
  // file's order.
  for (const auto& [field, value] : table[key].items()) {
    // The added commas make only whole names match: "Japanese_,Korean_" becomes
    // ",Japanese_,Korean_,", where ",Korean_," is found but ",Korea," is not. A space after a
    // comma would spoil the match.
    if (!only.empty() && ("," + only + ",").find("," + field + ",") == std::string::npos) continue;
    // Names sit at even indexes and their wordings at odd ones. Both are always pushed together,
    // and all pushes end before the first text is added, so growth of the vector can't move a
    // string already in use.
    storage.push_back(field);
    storage.push_back(value.is_string() ? value.get<std::string>() : std::string("(not a string)"));
  }
  // Half the number of fields, rounded up: 26 fields give 13 rows, 3 give 2 on the left and 1 on
  // the right.
  std::size_t rows = (storage.size() / 2 + 1) / 2;
  float size = only.empty() ? 17.0f : 26.0f;
  // With no fields left rows is 0. The max avoids dividing by it, and the loop below, which takes
  // i % rows, then never runs.
  float rowHeight = 700.0f / static_cast<float>(std::max<std::size_t>(rows, 1));
  for (std::size_t i = 0; i < storage.size() / 2; ++i) {
    // With 13 rows, field 13 is the first of the right column and starts again at y 10. A wording
    // begins 150 after its column and wraps at 450, so the left one ends by 620, short of 660.
    float x = i < rows ? 20.0f : 660.0f;
    float y = 10.0f + rowHeight * static_cast<float>(i % rows);
    list.Add(fw::TextDraw{.text = storage[2 * i], .font = "Occidental", .x = x, .y = y, .pixelSize = 13,
                          .color = {150, 160, 190, 255}, .align = fw::HAlign::Left, .valign = fw::VAlign::Top});
    list.Add(fw::TextDraw{.text = storage[2 * i + 1], .font = FontFor(storage[2 * i]), .x = x + 150, .y = y,
                          .pixelSize = size, .align = fw::HAlign::Left, .valign = fw::VAlign::Top, .wrapWidth = 450});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fw::SdlRendererConfig config;
  config.offscreen = true;
  config.assetsDir = std::string(KESTRUMBLE_SOURCE_DIR) + "/assets";
  // From the second frame on, an unchanged scene is drawn from the renderer's caches.
  int frames = 2;
  const char* out = nullptr;
  std::string label, only;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--window") {
      config.offscreen = false;
    } else if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &config.width, &config.height) != 2) {
        std::fprintf(stderr, "--size wants WxH, e.g. 1280x720\n");
        return 2;
      }
    } else if (arg == "--label" && i + 1 < argc) {
      label = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      // Text that isn't a number reads as 0 and is raised to 1, since a screenshot needs at least
      // one drawn frame.
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      out = argv[i];
    }
  }
  if (!out) {
    std::fprintf(stderr, "usage: gfx_demo [--window] [--size WxH] [--frames N] [--label KEY [--only F,F]] OUT.png\n");
    return 2;
  }
  // Declared before the renderer so that it is destroyed after it; the config holds only a pointer
  // to it.
  fw::DebugLog log;
  config.log = &log;
  std::string error;
  auto renderer = fw::SdlRenderer::Create(config, &error);
  if (!renderer) {
    std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
    return 1;
  }
  fw::DrawList list;
  // Lives outside the loop so the label strings outlast each Render call.
  std::vector<std::string> storage;
  for (int f = 0; f < frames; ++f) {
    list.Clear();
    if (label.empty()) {
      BuildScene(list);
    } else if (!BuildLabelSheet(list, label, only, storage)) {
      // An unknown label ends the run on the first frame with 2, like bad arguments; renderer and
      // screenshot failures give 1.
      return 2;
    }
    renderer->Render(list);
  }
  if (!renderer->SaveScreenshot(out)) return 1;
  // Rasterisations count cache misses, so with an unchanged scene they don't grow with --frames.
  const fw::RenderStats& st = renderer->stats();
  std::printf("%s: %llu frames, %llu text and %llu sprite rasterisations\n", out,
              static_cast<unsigned long long>(st.frames), static_cast<unsigned long long>(st.textRasterisations),
              static_cast<unsigned long long>(st.spriteRasterisations));
  return 0;
}
