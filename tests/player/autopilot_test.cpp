// The autopilot: it steers only through the injected joystick axes, catches
// what it can, is the same for the same seed, and its skill decides how long
// a whole match lasts (the real match scene, through the real game over).
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include "framework/physics/box2d_world.h"
#include "framework/services/house_ads_service.h"
#include "framework/services/leaderboard_fake_client.h"
#include "localisation/register_localisation.h"
#include "match_core/culoMov.h"
#include "match_flow/register_ads.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player_world.h"

namespace {

using player_testing::PlayerWorld;

/// The whole match scene, as the game loads it, with a fake leaderboard and
/// an ad service that is never advanced (no video ever plays).
class MatchWorld : public PlayerWorld {
 public:
  MatchWorld() : board(engine.mainThread()), ads(engine, fw::HouseAdsConfig{}) {
    RegisterLocalisation(registry);
    RegisterAds(registry);
    engine.SetPhysics(&physics);
    engine.SetLeaderboard(&board);
    engine.SetAds(&ads);
    loader.SetVariable("AD_GAME_ID", "1234567");
    loader.AddScene("Juego", "juego.json");
    EXPECT_TRUE(engine.LoadSceneNow("Juego")) << (logLines.empty() ? "" : logLines.back());
  }
  ~MatchWorld() { Clear(); }
  bool GameOver() { return !Object("Player").activeSelf() && Object("Canvas/GameOver").activeSelf(); }

  fw::Box2DWorld physics;
  fw::FakeLeaderboardClient board;
  fw::HouseAdsService ads;
};

constexpr double kDt = 1.0 / 60.0;

TEST(Autopilot, SteersOnlyThroughTheInjectedAxes) {
  MatchWorld w;
  Autopilot bot(1.0f, 1);
  w.Frames(1, kDt);
  fw::GameObject& player = w.Object("Player");
  player.SetPosition({-0.6f, 0.0f, 0.0f});
  const fw::Vec3 before = player.position();
  bot.Update(w.engine, w.input);
  EXPECT_EQ(player.position(), before) << "Update itself must not move the character";
  const fw::Axis2 axes = w.input.stick(fw::StickSource::Autopilot);
  EXPECT_NE(axes, fw::Axis2{});
  // With the joystick gone the character no longer answers the bot.
  w.Object("Joystick").SetActive(false);
  for (int i = 0; i < 30; ++i) {
    bot.Update(w.engine, w.input);
    w.engine.Frame(kDt);
  }
  EXPECT_NEAR(player.position().x, before.x, 1e-6f);
}

TEST(Autopilot, SkillSetsDelayAndAim) {
  Autopilot sharp(1.0f, 1), clumsy(0.0f, 1), clamped(7.0f, 1);
  EXPECT_LT(sharp.reactionDelay(), clumsy.reactionDelay());
  EXPECT_EQ(sharp.aimError(), 0.0f);
  EXPECT_GT(clumsy.aimError(), 0.1f);
  EXPECT_EQ(clamped.skill(), 1.0f);
}

/// Plays a match with the bot until game over or `limit` seconds; returns the game time reached.
double PlayMatch(float skill, std::uint64_t seed, double limit, std::vector<float>* trail = nullptr) {
  MatchWorld w;
  w.random = fw::Random(seed);
  Autopilot bot(skill, seed + 1);
  for (int i = 0; i < static_cast<int>(limit / kDt) + 1 && !w.GameOver(); ++i) {
    bot.Update(w.engine, w.input);
    w.engine.Frame(kDt);
    if (trail && i % 30 == 0) trail->push_back(w.Object("Player").position().x);
  }
  return w.GameOver() ? w.engine.clock().time() : limit + 1.0;
}

TEST(Autopilot, SameSeedSamePlay) {
  std::vector<float> a, b;
  PlayMatch(0.6f, 5, 40.0, &a);
  PlayMatch(0.6f, 5, 40.0, &b);
  EXPECT_EQ(a, b);
}

TEST(AutopilotMatch, AtSkillZeroItLosesWithinTwoMinutes) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const double t = PlayMatch(0.0f, seed, 120.0);
    EXPECT_LE(t, 120.0) << "seed " << seed << " still playing after two minutes";
  }
}

TEST(AutopilotMatch, AtSkillOneItSurvivesTheWholeRampInMostSeeds) {
  constexpr double kRamp = 8.0 * 60.0 + 5.0;  // 80 steps, the last at about eight minutes
  int survived = 0;
  for (std::uint64_t seed : {11u, 12u, 13u}) {
    const double t = PlayMatch(1.0f, seed, kRamp);
    survived += t > kRamp ? 1 : 0;
  }
  EXPECT_GE(survived, 2);
}

}  // namespace
