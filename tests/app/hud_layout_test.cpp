// The owl flies over the field, never over the HUD: through whole bot matches
// the owl's sprite, as drawn each frame (its animation included), stays clear
// of every HUD label's box and of the hearts, the bars and the pause button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_world.h"
#include "framework/graphics/null_renderer.h"
#include "framework/graphics/sprite.h"
#include "framework/graphics/viewport.h"
#include "framework/runtime/game_object.h"
#include "framework/ui/button.h"
#include "framework/ui/label.h"
#include "tests/support/game_options.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

struct Rect {
  std::string what;
  float left, top, right, bottom;  // canvas pixels
  bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::string Describe(const Rect& r) {
  return r.what + " [" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
         ", " + std::to_string(r.bottom) + "]";
}

// A label's box as the fitting keeps its text inside it.
Rect LabelBox(const std::string& path, const fw::Label& label) {
  const fw::Vec3 p = label.gameObject().position();
  const float w = label.boxWidth(), h = label.boxHeight();
  const float left = label.align() == "left" ? p.x : label.align() == "right" ? p.x - w : p.x - w / 2;
  return {path, left, p.y - h / 2, left + w, p.y + h / 2};
}

Rect Centred(const std::string& what, fw::Vec3 p, float w, float h) {
  return {what, p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

// The game in the test's process, laid out frame by frame. Headless runs
// build no draw list; a renderer that draws nothing makes the presenter lay
// out each frame as the window would, so it can be looked at.
struct LaidOutGame {
  explicit LaidOutGame(const Options& options) : world(FromSourceAssets(options), true) { world.SetRenderer(&null); }
  static Options FromSourceAssets(Options options) {
    options.assetsDir = KESTRUMBLE_SOURCE_DIR "/assets";
    return options;
  }
  fw::NullRenderer null;  // before the world, which keeps a pointer to it
  GameWorld world;
};

class HudLayout : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(HudLayout, TheOwlNeverCoversTheHud) {
  const test_support::TempFolder folder;
  const std::filesystem::path data = folder / "data";
  Options options = test_support::OfflineRun("Juego", data, GetParam());
  options.headless = true;
  options.dt = 0.02;
  options.bot = true;
  options.botSkill = 0.8f;
  LaidOutGame game(options);
  GameWorld& world = game.world;
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;

  const char* const labels[] = {"Canvas/Score", "Canvas/Nivel", "Canvas/botonCreditos", "HUDPlayer/Reloj"};
  const char* const sprites[] = {"HUDPlayer/c1_lleno", "HUDPlayer/c2_lleno", "HUDPlayer/c3_lleno",
                                 "HUDPlayer/BarraVerde", "HUDPlayer/BarraAmarilla", "HUDPlayer/IconoVerde",
                                 "HUDPlayer/IconoAmarilla", "HUDPlayer/Reloj/Icono"};
  int framesWithOwl = 0;
  // Eight minutes of play at most: the ramp is complete, the owl at full speed.
  for (int frame = 0; frame < 24000; ++frame) {
    world.WaitForServices();  // as the headless runner: simulated time never outruns the service
    world.Frame(0.02);
    fw::Engine& engine = world.engine();
    std::vector<Rect> hud;
    for (const char* path : labels) {
      fw::GameObject* o = engine.Find(path);
      ASSERT_NE(o, nullptr) << path;
      const fw::Label* label = o->GetComponent<fw::Label>();
      ASSERT_NE(label, nullptr) << path;
      ASSERT_GT(label->boxWidth() * label->boxHeight(), 0.0f) << path << " has no box to keep its text in";
      hud.push_back(LabelBox(path, *label));
    }
    for (const char* path : sprites) {
      fw::GameObject* o = engine.Find(path);
      ASSERT_NE(o, nullptr) << path;
      const fw::Sprite* s = o->GetComponent<fw::Sprite>();
      ASSERT_NE(s, nullptr) << path;
      hud.push_back(Centred(path, o->position(), s->width(), s->height()));
    }
    if (fw::GameObject* pause = engine.Find("Canvas/Pausa"); pause && pause->activeInScene()) {
      const fw::Button* b = pause->GetComponent<fw::Button>();
      hud.push_back(Centred("Canvas/Pausa", pause->position(), b->width(), b->height()));
    }
    const fw::DrawList& list = world.presenter().list();
    fw::Viewport view;  // the frame's own view of the world
    view.SetWorldView(list.worldView());
    for (const fw::DrawCommand& c : list.commands()) {
      if (c.kind != fw::DrawKind::Sprite || c.space != fw::Space::World) continue;
      const std::string image(list.image(c));
      if (image.rfind("enemy", 0) != 0) continue;
      ++framesWithOwl;
      const fw::Point2 at = view.WorldToCanvas({c.x, c.y});
      const float unit = view.CanvasPerWorldUnit();
      const Rect owl = Centred("owl", {at.x, at.y, 0.0f}, std::fabs(c.width) * unit, std::fabs(c.height) * unit);
      for (const Rect& r : hud)
        ASSERT_FALSE(owl.Overlaps(r)) << "frame " << frame << ": " << Describe(owl) << " covers " << Describe(r);
    }
    if (!engine.Find("culo")->activeInScene()) break;  // game over
  }
  world.WaitForServices();
  EXPECT_GT(framesWithOwl, 1000) << "the owl was never drawn: the test looked at nothing";
}

// The camera shows the character and both side buckets whole at either side
// limit, with the ground at the bottom edge.
TEST(FieldEdges, TheCameraShowsThePlayableAreaAndTheBuckets) {
  const test_support::TempFolder folder;
  const std::filesystem::path data = folder / "data";
  Options options;
  options.headless = true;
  options.scene = "Juego";
  options.offline = true;
  options.dataDir = data;
  LaidOutGame game(options);
  GameWorld& world = game.world;
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  world.Frame(0.02);
  fw::Viewport view;
  view.SetWorldView(world.presenter().list().worldView());
  constexpr float kSideLimit = 0.94f;  // where the character is held
  fw::GameObject* player = world.engine().Find("Player");
  ASSERT_NE(player, nullptr);
  const float playerX = player->position().x;
  for (const char* part : {"Player", "Player/Esp_A", "Player/Esp_B", "Player/Esp_C"}) {
    fw::GameObject* o = world.engine().Find(part);
    ASSERT_NE(o, nullptr) << part;
    const fw::Sprite* s = o->GetComponent<fw::Sprite>();
    ASSERT_NE(s, nullptr) << part;
    const float offset = std::fabs(o->position().x - playerX);
    for (float side : {-1.0f, 1.0f}) {
      const float outer = side * (kSideLimit + offset + s->width() / 2);
      const float x = view.WorldToCanvas({outer, 0.0f}).x;
      EXPECT_GE(x, 0.0f) << part << " at the left limit";
      EXPECT_LE(x, fw::Viewport::kCanvasWidth) << part << " at the right limit";
    }
  }
  EXPECT_NEAR(view.WorldToCanvas({0.0f, -fw::Viewport::kFieldHalfHeight}).y, fw::Viewport::kCanvasHeight, 0.5f)
      << "the ground lies on the bottom edge";
  world.WaitForServices();
}

INSTANTIATE_TEST_SUITE_P(Seeds, HudLayout, ::testing::Values(1u, 42u));

}  // namespace
}  // namespace app
