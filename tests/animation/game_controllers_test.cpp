// The game's own controllers under assets/animation: each parameter the game
// sets shows what the art means it to, and every image they name exists.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "animation_fixture.h"
#include "framework/animation/animation_controller.h"

namespace fw {
namespace {

using testing::AnimationWorld;
using testing::RealAssets;

// Plays the real controllers in an AnimationWorld and compares the resulting effect with what the
// game's parameters should show. Most checks are ShowCase rows: load one object with an Animator,
// run a frame, set parameters, run more frames, then look at image and tint. Movement can't be
// judged from one frame, so the bob and the shake are sampled frame by frame for their extremes.
// The last tests walk the asset folders instead, following names from scenes to controllers and
// from controllers to sprite files.
struct ShowCase {
  const char* what;
  const char* controller;
  std::function<void(Animator&)> set;  // parameters set before the frames run
  int frames;                          // 0.02 s frames run after setting
  const char* image;                   // "" for the sprite's own image
  // True when the tint must be anything other than Color::White(); which colour it is goes
  // unchecked.
  bool tinted;
};
void PrintTo(const ShowCase& c, std::ostream* os) {
  *os << c.what;
}

class GameController : public ::testing::TestWithParam<ShowCase> {};

TEST_P(GameController, ShowsWhatItsParametersMean) {
  const ShowCase& c = GetParam();
  AnimationWorld world;
  // The controller's name is spliced into a scene of one object, so it must need no JSON escaping.
  world.Load(std::string(R"([{"name": "o", "components": [{"type": "Animator", "controller": ")") + c.controller +
             R"("}]}])");
  Animator& animator = world.AnimatorOf("o");
  // One frame runs first, so the parameters reach an animator that is already going, and the row's
  // frame count starts from the moment they are set.
  world.Frames(1);
  c.set(animator);
  world.Frames(c.frames);
  EXPECT_EQ(animator.effect().image, c.image) << "in state " << animator.currentState();
  EXPECT_EQ(animator.effect().tint != Color::White(), c.tinted) << "in state " << animator.currentState();
  // A right picture is not enough: anything logged on the way fails the row. The message is built
  // only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(world.logLines.empty()) << world.logLines.front();
}

// Sets the flags in the order listed and leaves them all true, which lets a row show that the
// order of setting does not decide the picture.
void Flags(Animator& a, std::initializer_list<const char*> names) {
  for (const char* n : names) a.SetBool(n, true);
}

// Rows in pairs pin down when a trigger ends. At 0.02 s a frame, "damage" still shows after 19
// frames (0.38 s) and is gone after 21 (0.42 s); "darVida" shows after 24 (0.48 s) and is gone
// after 26 (0.52 s). Changing those durations in the assets means changing these counts. An empty
// image with tinted true, as for the gold bucket, means the sprite keeps its picture and only its
// colour changes.
INSTANTIATE_TEST_SUITE_P(
    Assets, GameController,
    ::
        testing::
            Values(ShowCase{"EnemyIdle", "enemy", [](Animator&) {}, 5, "enemy.svg", false},
                   ShowCase{"EnemyDrops", "enemy", [](Animator& a) { a.SetBool("echarCaca", true); }, 5,
                            "enemy_drop.svg", false},
                   ShowCase{"EnemyDropEnds", "enemy",
                            [](Animator& a) {
                              // Set and cleared with no frame between, so the animator must go by
                              // the value it finds at the next frame and stay idle.
                              a.SetBool("echarCaca", true);
                              a.SetBool("echarCaca", false);
                            },
                            5, "enemy.svg", false},
                   ShowCase{"BucketIdle", "bucket", [](Animator&) {}, 5, "", false},
                   ShowCase{"BucketCatches", "bucket", [](Animator& a) { a.SetBool("recogerPuntos", true); }, 30,
                            "bucket_catch.svg", false},
                   ShowCase{"GoldBucketGlows", "bucket_gold", [](Animator& a) { a.SetBool("recogerPuntos", true); }, 3,
                            "", true},
                   ShowCase{"PlayerIdle", "player", [](Animator&) {}, 5, "", false},
                   ShowCase{"PlayerHurt", "player", [](Animator& a) { a.SetTrigger("damage"); }, 19, "player_hurt.svg",
                            true},
                   ShowCase{"PlayerHurtEnds", "player", [](Animator& a) { a.SetTrigger("damage"); }, 21, "", false},
                   ShowCase{"PlayerHappy", "player", [](Animator& a) { a.SetTrigger("darVida"); }, 24,
                            "player_happy.svg", true},
                   ShowCase{"PlayerHappyEnds", "player", [](Animator& a) { a.SetTrigger("darVida"); }, 26, "", false},
                   ShowCase{"GreenFull", "energy_green", [](Animator&) {}, 1, "energy_green_100.svg", false},
                   ShowCase{"Green75", "energy_green", [](Animator& a) { Flags(a, {"_75"}); }, 1, "energy_green_75.svg",
                            false},
                   ShowCase{"Green50", "energy_green",
                            [](Animator& a) {
                              // Both flags hold, and the 50 picture must win over the 75 one.
                              Flags(a, {"_75", "_50"});
                            },
                            1, "energy_green_50.svg", false},
                   // Flags are never cleared: the lowest step set wins, whatever came first.
                   ShowCase{"Green25", "energy_green",
                            [](Animator& a) {
                              // The lowest step is set first here. If the latest flag won, this
                              // would show the 50 picture.
                              Flags(a, {"_25", "_75", "_50"});
                            },
                            1, "energy_green_25.svg", false},
                   ShowCase{"Green0", "energy_green",
                            [](Animator& a) {
                              // All four flags hold, as at the end of a bar that has run down step
                              // by step.
                              Flags(a, {"_75", "_50", "_25", "_0"});
                            },
                            1, "energy_green_0.svg", false},
                   ShowCase{"YellowFull", "energy_yellow", [](Animator&) {}, 1, "energy_yellow_100.svg", false},
                   ShowCase{
                       "Yellow75", "energy_yellow",
                       [](Animator& a) { Flags(a, {"_75"}); }, 1, "energy_yellow_75.svg", false},
                   ShowCase{
                       "Yellow50", "energy_yellow",
                       [](Animator& a) {
                         // The reverse order of the green row: "_75" comes last and must still
                         // lose to "_50".
                         Flags(a, {"_50", "_75"});
                       },
                       1, "energy_yellow_50.svg", false},
                   ShowCase{"Yellow25", "energy_yellow", [](Animator& a) { Flags(a, {"_25"}); }, 1,
                            "energy_yellow_25.svg", false},
                   ShowCase{"Yellow0", "energy_yellow", [](Animator& a) { Flags(a, {"_0", "_25"}); }, 1,
                            "energy_yellow_0.svg", false},
                   ShowCase{"PopupFades", "points_popup", [](Animator&) {}, 40, "", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(GameControllers, TheEnemyBobsWhileIdleAndSquashesWhenItDrops) {
  AnimationWorld world;
  world.Load(R"([{"name": "culo", "components": [{"type": "Animator", "controller": "enemy"}]}])");
  Animator& enemy = world.AnimatorOf("culo");
  // Each starts beyond any offset expected, low above and high below, so the first frame replaces
  // both.
  float low = 1.0f, high = -1.0f;
  // 80 frames are 1.6 s of idling, stepped singly because the extremes may fall on any frame.
  for (int i = 0; i < 80; ++i) {
    world.Frames(1);
    low = std::min(low, enemy.effect().offsetY);
    high = std::max(high, enemy.effect().offsetY);
  }
  // The two limits bound the whole travel, highest less lowest, so the bob may be centred
  // anywhere.
  EXPECT_GT(high - low, 0.005f) << "a visible bob";
  EXPECT_LT(high - low, 0.03f) << "a gentle one";
  enemy.SetBool("echarCaca", true);
  // 0.2 s into the drop the sprite must be over 5% wider and over 5% flatter than its plain size.
  // The flag stays set, so the state cannot end in between.
  world.Frames(10);
  EXPECT_GT(enemy.effect().scaleX, 1.05f);
  EXPECT_LT(enemy.effect().scaleY, 0.95f);
}

TEST(GameControllers, TheHurtPlayerShakes) {
  AnimationWorld world;
  world.Load(R"([{"name": "Player", "components": [{"type": "Animator", "controller": "player"}]}])");
  Animator& player = world.AnimatorOf("Player");
  player.SetTrigger("damage");
  // Both start at rest, so each limit below needs real movement to its own side; a shift to one
  // side alone would leave the other at 0.
  float left = 0.0f, right = 0.0f;
  // 15 frames are 0.3 s, inside the hurt state, which the PlayerHurt row still finds showing after
  // 19.
  for (int i = 0; i < 15; ++i) {
    world.Frames(1);
    left = std::min(left, player.effect().offsetX);
    right = std::max(right, player.effect().offsetX);
  }
  EXPECT_LT(left, -0.005f);
  EXPECT_GT(right, 0.005f);
}

TEST(GameControllers, EveryControllerParsesAndNamesOnlyExistingImages) {
  const auto dir = RealAssets() / "animation";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++seen;
    std::ifstream in(entry.path());
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto table = AnimationController::ParseText(text, error);
    ASSERT_NE(table, nullptr) << entry.path() << ": " << error;
    for (const auto& state : table->states()) {
      // No image means the sprite's own picture is kept, so there is no file to look for.
      if (state.image.empty()) continue;
      EXPECT_TRUE(std::filesystem::exists(RealAssets() / "sprites" / state.image))
          << entry.path().filename() << " state " << state.name << " names " << state.image;
    }
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing. A lower
  // bound leaves room for new controllers.
  EXPECT_GE(seen, 6);
}

// Scene parts and templates name controllers by file: a typo would leave an
// object without its animation, so every name used must have a table.
void CollectControllers(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    // The key is checked before it is indexed, because operator[] on a const object must not be
    // given a missing key.
    if (j.value("type", "") == "Animator" && j.contains("controller") && j["controller"].is_string())
      out.push_back(j["controller"].get<std::string>());
    // Goes on into every member even after a match, so animators nested further down are found
    // too.
    for (const auto& [key, value] : j.items()) CollectControllers(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectControllers(value, out);
  }
}

TEST(GameControllers, EveryControllerNamedByTheScenesExists) {
  AnimationWorld world;
  for (const char* folder : {"scenes", "templates"}) {
    // Iterating over a folder that does not exist would throw, so an absent one is passed over.
    if (!std::filesystem::exists(RealAssets() / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(RealAssets() / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      // With exceptions off, bad JSON comes back as a discarded value instead of ending the test.
      auto data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
      if (data.is_discarded()) continue;  // the scene loader's own tests judge the files
      std::vector<std::string> names;
      CollectControllers(data, names);
      // Looked up through the library, so a name fails here if its table is missing and also if it
      // is there but refused.
      for (const auto& name : names)
        EXPECT_NE(world.library.Find(name), nullptr) << entry.path().filename() << " names controller " << name;
    }
  }
}

}  // namespace
}  // namespace fw
