// The falling objects against the stand-in player: what a catch in the
// bucket, a hit on the body and a miss do for each kind, with real physics.
#include "framework/animation/animator.h"
#include "framework/physics/body.h"
#include "framework/ui/text_label.h"
#include "match_core/levelManager.h"
#include "match_core/rampa.h"
#include "match_core/scoreManager.h"
#include "tests/match_core/match_world.h"
#include "tests/support/speed_rows.h"

namespace match_test {
namespace {

enum class Where { Bucket, Body, Miss };

// Starting points: above the bucket only (it spans x 0.02..0.18, y -0.205..-0.155),
// above the body only (x -0.06..0.06, top at -0.12), and just above the miss line away from both.
fw::Vec3 StartFor(Where w) {
  switch (w) {
    case Where::Bucket: return {0.14f, -0.1f};
    case Where::Body: return {-0.03f, -0.05f};
    case Where::Miss: return {0.8f, -0.5f};
  }
  return {};
}

struct Case {
  const char* kind;
  Where where;
  int points;  // score change from a start of 100 at level 3 (75 a catch)
  dobles::Llamadas calls;
  int energy;  // change of BarraEnergia::cantidadBarra
  bool popUp;
};

class ContactsTest : public MatchWorld, public ::testing::WithParamInterface<Case> {
 protected:
  fw::GameObject* Take(std::string_view kind) {
    piscinaDeObjetos& p = piscina();
    if (kind == "caca") return p.CogerObjetosPiscinados();
    if (kind == "vida") return p.CogerVidasPiscinados();
    if (kind == "_Vel_") return p.Coger_Vel_Piscinados();
    return p.Coger_EspC_Piscinados();
  }
};

dobles::Llamadas Calls(int damage, int darVida, int vel, int espc, int livesDamage, int livesDarVida, int disapproval,
                       int lifeSound) {
  return {damage, darVida, vel, espc, livesDamage, livesDarVida, disapproval, lifeSound};
}

TEST_P(ContactsTest, EffectOfEachKindAtEachPlace) {
  const Case& c = GetParam();
  LoadMatch();
  Frames(1);
  // Level 3: the ramp's speed 0.50 (no step comes before 10 s).
  culo().velocidad = 0.50f;
  scoreManager::Instance()->score = 100;
  Frames(1);
  ASSERT_EQ(levelManager::Instance()->_level, 3);
  ASSERT_EQ(scoreManager::Instance()->valorPuntos, 75);

  fw::GameObject* o = Take(c.kind);
  ASSERT_NE(o, nullptr);
  o->SetPosition(StartFor(c.where));
  o->SetActive(true);
  for (int i = 0; i < 300 && o->activeSelf(); ++i) Frames(1);
  ASSERT_FALSE(o->activeSelf()) << "handed back to its pool";
  EXPECT_EQ(o->GetComponent<fw::Body>()->gravityScale(), 0.10f) << "speed 0.50 gives gravity 0.10";

  EXPECT_EQ(scoreManager::Instance()->score, 100 + c.points);
  EXPECT_EQ(engine.prefs().GetInt("_score"), c.points == 0 ? 0 : 100 + c.points);
  const dobles::Llamadas& got = dobles::llamadas();
  EXPECT_EQ(got.damage, c.calls.damage);
  EXPECT_EQ(got.darVida, c.calls.darVida);
  EXPECT_EQ(got.pwupVel, c.calls.pwupVel);
  EXPECT_EQ(got.pwupEspC, c.calls.pwupEspC);
  EXPECT_EQ(got.livesDamage, c.calls.livesDamage);
  EXPECT_EQ(got.livesDarVida, c.calls.livesDarVida);
  EXPECT_EQ(got.desaprobacion, c.calls.desaprobacion);
  EXPECT_EQ(got.sonidoDarVida, c.calls.sonidoDarVida);
  EXPECT_EQ(BarraEnergia::Instance()->cantidadBarra, 6 + c.energy);

  fw::GameObject* popUp = piscina().puntosPiscinados[0].get();
  EXPECT_EQ(popUp->activeSelf(), c.popUp);
  Frames(1);  // the pop-up's first tick sets its text
  if (c.popUp) {
    EXPECT_EQ(popUp->GetComponent<fw::TextLabel>()->text(), "+75");
    EXPECT_TRUE(At("Player/Esp_A").GetComponent<fw::Animator>()->GetBool("recogerPuntos"));
  }
}

const Case kCases[] = {
    {"caca", Where::Bucket, +75, Calls(0, 0, 0, 0, 0, 0, 0, 0), 0, true},
    {"caca", Where::Body, 0, Calls(1, 0, 0, 0, 1, 0, 0, 0), 0, false},
    {"caca", Where::Miss, -75, Calls(0, 0, 0, 0, 0, 0, 1, 0), -1, false},
    {"vida", Where::Bucket, 0, Calls(0, 1, 0, 0, 0, 1, 0, 0), 0, false},
    {"vida", Where::Body, 0, Calls(0, 1, 0, 0, 0, 1, 0, 0), 0, false},
    {"vida", Where::Miss, 0, Calls(0, 0, 0, 0, 0, 0, 0, 0), 0, false},
    {"_Vel_", Where::Bucket, 0, Calls(0, 0, 1, 0, 0, 0, 0, 1), 0, false},
    {"_Vel_", Where::Body, 0, Calls(0, 0, 1, 0, 0, 0, 0, 1), 0, false},
    {"_Vel_", Where::Miss, 0, Calls(0, 0, 0, 0, 0, 0, 0, 0), 0, false},
    {"_EspC_", Where::Bucket, 0, Calls(0, 0, 0, 1, 0, 0, 0, 1), 0, false},
    {"_EspC_", Where::Body, 0, Calls(0, 0, 0, 1, 0, 0, 0, 1), 0, false},
    {"_EspC_", Where::Miss, 0, Calls(0, 0, 0, 0, 0, 0, 0, 0), 0, false},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const kWhere[] = {"Bucket", "Body", "Miss"};
  std::string kind = info.param.kind;
  std::erase(kind, '_');
  return kind + kWhere[static_cast<int>(info.param.where)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContactsTest, ::testing::ValuesIn(kCases), CaseName);

class FallingTest : public MatchWorld {};

TEST_F(FallingTest, MissAtTwentyPointsLeavesZeroAndCostsAnEnergyStep) {
  LoadMatch();
  Frames(2);  // level 1: a catch is worth 25
  scoreManager::Instance()->score = 20;
  fw::GameObject* o = piscina().CogerObjetosPiscinados();
  o->SetPosition(StartFor(Where::Miss));
  o->SetActive(true);
  for (int i = 0; i < 300 && o->activeSelf(); ++i) Frames(1);
  ASSERT_FALSE(o->activeSelf());
  EXPECT_EQ(scoreManager::Instance()->score, 0);
  EXPECT_EQ(engine.prefs().GetInt("_score"), 0);
  EXPECT_EQ(BarraEnergia::Instance()->cantidadBarra, 5);
  EXPECT_EQ(dobles::llamadas().desaprobacion, 1);
}

TEST_F(FallingTest, GravityFollowsTheSpeedAndIgnoresSpeedsOffTheTable) {
  LoadMatch();
  Frames(1);
  fw::GameObject* o = piscina().CogerObjetosPiscinados();
  o->SetPosition({0.9f, 40.0f});
  o->SetActive(true);
  auto* body = o->GetComponent<fw::Body>();
  for (const test_support::SpeedRowText& row : test_support::kSpeedRows) {
    culo().velocidad = test_support::FloatOf(row.enemySpeed);
    Frames(1);
    EXPECT_EQ(body->gravityScale(), test_support::FloatOf(row.gravityScale)) << "speed " << row.enemySpeed;
  }
  culo().velocidad = 0.3f;
  Frames(1);
  culo().velocidad = 0.125f;  // not a ramp speed: unchanged
  Frames(1);
  EXPECT_EQ(body->gravityScale(), 0.06f);
  // Computed speeds miss the ramp's constants, so they leave the gravity as it was.
  float added = 0.0f;
  for (int i = 0; i < 7; ++i) added += 0.05f;
  const float multiplied = 9 * 0.05f;
  const std::pair<float, float> computedAndRamp[] = {{added, rampa::kVelocidad[6]}, {multiplied, rampa::kVelocidad[8]}};
  for (auto [computed, ramp] : computedAndRamp) {
    ASSERT_NE(computed, ramp) << "a computed speed is not the ramp's constant";
    culo().velocidad = computed;
    Frames(1);
    EXPECT_EQ(body->gravityScale(), 0.06f);
  }
}

TEST_F(FallingTest, APooledDroppingFallsAgainFromRest) {
  LoadMatch();
  Frames(1);
  culo().velocidad = 4.00f;
  fw::GameObject* o = piscina().CogerObjetosPiscinados();
  o->SetPosition({0.8f, 0.4f});
  o->SetActive(true);
  for (int i = 0; i < 200 && o->activeSelf(); ++i) Frames(1);
  ASSERT_FALSE(o->activeSelf()) << "missed";
  ASSERT_EQ(piscina().CogerObjetosPiscinados(), o);
  o->SetPosition({0.8f, 0.4f});
  o->SetActive(true);
  EXPECT_EQ(o->GetComponent<fw::Body>()->velocity().y, 0.0f);
  Frames(1);
  EXPECT_GT(o->position().y, 0.39f) << "one step from rest, not at the speed of its last fall";
}

}  // namespace
}  // namespace match_test
