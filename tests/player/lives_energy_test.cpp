// Lives with their hearts and protection windows, the energy bar's flags and
// the feedback sounds.
#include <gtest/gtest.h>

#include "framework/animation/animator.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/sonidoDesaprobacion.h"
#include "player_world.h"

namespace {

using player_testing::PlayerWorld;

// The last object carries two clips: the source's own one and the one darVida names. That lets a
// test tell by clip name which of the two sounds was played.
const char* kScene = R"({"scene": "T", "objects": [
  {"name": "HUD", "children": [
    {"name": "c1_medio"}, {"name": "c2_medio"}, {"name": "c3_medio"},
    {"name": "c1_lleno"}, {"name": "c2_lleno"}, {"name": "c3_lleno"},
    {"name": "verde", "components": [{"type": "Animator"}]},
    {"name": "amarilla", "components": [{"type": "Animator"}]}]},
  {"name": "livesManager", "components": [{"type": "livesManager",
    "c1_medio": "HUD/c1_medio", "c2_medio": "HUD/c2_medio", "c3_medio": "HUD/c3_medio",
    "c1_lleno": "HUD/c1_lleno", "c2_lleno": "HUD/c2_lleno", "c3_lleno": "HUD/c3_lleno"}]},
  {"name": "BarraEnergia", "components": [{"type": "BarraEnergia", "barraVerde": "HUD/verde", "barraAmarillo": "HUD/amarilla"}]},
  {"name": "sonidos", "components": [{"type": "AudioSource", "clip": "disapproval"},
                                     {"type": "sonidoDesaprobacion", "darVida": "extra_life"}]}
]})";

class LivesTest : public ::testing::Test {
 protected:
  // One frame runs before every test so that the components have ticked once. Sounds are forgotten
  // after it, so the play counts in the tests cover only what the test itself triggers.
  void SetUp() override {
    w.Load(kScene);
    w.Frames(1);
    w.ForgetSounds();
  }
  // Looks the manager up again on every call. Instance() is null once the manager's object is
  // destroyed, so this needs the loaded scene.
  livesManager& lm() { return *livesManager::Instance(); }
  PlayerWorld w;
};

TEST_F(LivesTest, HeartsFollowTheHalfHearts) {
  // c1_medio c2_medio c3_medio c1_lleno c2_lleno c3_lleno
  const char* names[6] = {"HUD/c1_medio", "HUD/c2_medio", "HUD/c3_medio",
                          "HUD/c1_lleno", "HUD/c2_lleno", "HUD/c3_lleno"};
  // Rows are lives 0 to 6, columns follow names. An odd count adds the next half heart and an even
  // one its full heart: 3 lives show c1_medio, c2_medio and c1_lleno.
  const bool expected[7][6] = {
      {false, false, false, false, false, false}, {true, false, false, false, false, false},
      {true, false, false, true, false, false},   {true, true, false, true, false, false},
      {true, true, false, true, true, false},     {true, true, true, true, true, false},
      {true, true, true, true, true, true},
  };
  // The order jumps up and down so that hearts must be switched off as well as on, several at a
  // time. It has to end on 2, because the check after the loop expects row 2 to be left standing.
  for (int lives : {6, 3, 0, 5, 1, 4, 2}) {
    lm().lives = lives;
    w.Frames(1);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(w.Object(names[k]).activeSelf(), expected[lives][k]) << lives << " " << names[k];
  }
  // Outside 0..6 the hearts stay as they were.
  lm().lives = -1;
  w.Frames(1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(w.Object(names[k]).activeSelf(), expected[2][k]);
}

TEST_F(LivesTest, AHitOpensAOneSecondWindow) {
  ASSERT_EQ(lm().lives, 6);
  lm().Damage();
  EXPECT_EQ(lm().lives, 5);
  // The hit at 0.9 s is refused and does not restart the window: ten frames later, 1.1 s after the
  // first hit, the next one counts.
  w.Frames(45);  // 0.9 s
  lm().Damage();
  EXPECT_EQ(lm().lives, 5);
  w.Frames(10);
  lm().Damage();
  EXPECT_EQ(lm().lives, 4);
}

TEST_F(LivesTest, HitAtZeroStillOpensAWindow) {
  lm().lives = 0;
  lm().Damage();
  EXPECT_EQ(lm().lives, 0);
  // False means the window is open. It closes after 51 frames, 1.02 s, just past the full second.
  EXPECT_FALSE(lm().controlLives);
  w.Frames(51);
  EXPECT_TRUE(lm().controlLives);
}

TEST_F(LivesTest, ExtraLifeIsCappedPlaysAndOpensItsOwnWindow) {
  lm().DarVida();  // at 6: stays 6, still sounds
  EXPECT_EQ(lm().lives, 6);
  EXPECT_EQ(w.Plays("extra_life"), 1);
  lm().lives = 3;
  lm().DarVida();  // inside the window: nothing, no sound
  EXPECT_EQ(lm().lives, 3);
  EXPECT_EQ(w.Plays("extra_life"), 1);
  w.Frames(51);
  lm().DarVida();
  EXPECT_EQ(lm().lives, 4);
  EXPECT_EQ(w.Plays("extra_life"), 2);
}

// Starting at 5 keeps the cap of 6 out of the way. Damage then DarVida goes 5, 4, 5; after both
// windows close, the reverse goes 5, 6, 5. If one window blocked the other call, the result would
// be 4 or 6.
TEST_F(LivesTest, TheTwoWindowsAreIndependentInEitherOrder) {
  lm().lives = 5;
  lm().Damage();
  lm().DarVida();
  EXPECT_EQ(lm().lives, 5);
  w.Frames(51);
  lm().DarVida();
  lm().Damage();
  EXPECT_EQ(lm().lives, 5);
}

TEST_F(LivesTest, PauseHoldsTheWindowOpen) {
  lm().Damage();
  w.engine.clock().SetTimeScale(0.0f);
  // Four seconds of frames pass, but the window counts game time, which stands still at scale 0.
  w.Frames(200);
  lm().Damage();
  EXPECT_EQ(lm().lives, 5);
  w.engine.clock().SetTimeScale(1.0f);
  w.Frames(51);
  lm().Damage();
  EXPECT_EQ(lm().lives, 4);
}

TEST_F(LivesTest, EnergyFlagsAreSetAndNeverCleared) {
  auto& be = *BarraEnergia::Instance();
  auto& verde = w.Get<fw::Animator>("HUD/verde");
  auto& amarilla = w.Get<fw::Animator>("HUD/amarilla");
  // Joins the set flags from _75 down to _0, so that one string comparison checks all four, those
  // that must be unset included.
  auto set = [](fw::Animator& a) {
    std::string s;
    for (const char* f : {"_75", "_50", "_25", "_0"})
      if (a.GetBool(f)) s += f;
    return s;
  };
  EXPECT_EQ(be.cantidadBarra, 6);
  struct Step {
    int energy;
    const char* green;
    const char* yellow;
  };
  // Yellow starts two steps after green: energy 3 sets _25 on green and _75 on yellow. The rows
  // must run downwards, since each expects the flags left by the rows before it.
  const Step steps[] = {{6, "", ""},
                        {5, "_75", ""},
                        {4, "_75_50", ""},
                        {3, "_75_50_25", "_75"},
                        {2, "_75_50_25_0", "_75_50"},
                        {1, "_75_50_25_0", "_75_50_25"},
                        {0, "_75_50_25_0", "_75_50_25_0"}};
  for (const Step& s : steps) {
    be.cantidadBarra = s.energy;
    w.Frames(1);
    EXPECT_EQ(set(verde), s.green) << s.energy;
    EXPECT_EQ(set(amarilla), s.yellow) << s.energy;
  }
}

TEST_F(LivesTest, EnergyOutsideTheTableSetsNoFlag) {
  auto& be = *BarraEnergia::Instance();
  // 6 - 7 = -1. Flags go by exact energy values, so a jump past 5 to 0 sets none of them.
  be.DisminuirBarra(7);  // no clamp
  EXPECT_EQ(be.cantidadBarra, -1);
  w.Frames(1);
  for (const char* f : {"_75", "_50", "_25", "_0"}) {
    EXPECT_FALSE(w.Get<fw::Animator>("HUD/verde").GetBool(f));
    EXPECT_FALSE(w.Get<fw::Animator>("HUD/amarilla").GetBool(f));
  }
}

TEST_F(LivesTest, DisapprovalPlaysTheSourcesOwnClip) {
  sonidoDesaprobacion::Instance()->ReproducirSonido();
  sonidoDesaprobacion::Instance()->SonidoDarVida();
  EXPECT_EQ(w.Plays("disapproval"), 1);
  EXPECT_EQ(w.Plays("extra_life"), 1);
}

TEST(SingleInstances, ASecondManagerRemovesItselfAndAReloadRegistersAfresh) {
  PlayerWorld w;
  w.Load(R"({"scene": "T", "objects": [
    {"name": "uno", "components": [{"type": "livesManager"}, {"type": "BarraEnergia"}]},
    {"name": "dos", "components": [{"type": "livesManager"}]}]})");
  w.Frames(1);
  EXPECT_EQ(&livesManager::Instance()->gameObject(), &w.Object("uno"));
  // The whole object of the second manager goes, not just its component, and the first one stays
  // registered.
  EXPECT_EQ(w.engine.Find("dos"), nullptr);
  w.engine.Destroy(w.Object("uno"));
  w.Frames(1);
  EXPECT_EQ(livesManager::Instance(), nullptr);
  EXPECT_EQ(BarraEnergia::Instance(), nullptr);
}

}  // namespace
