// The falling objects against the real player classes: what a catch in the
// bucket, a hit on the body and a miss do for each kind, with real physics.
#include "framework/animation/animator.h"
#include "framework/audio/audio_backend.h"
#include "framework/physics/body.h"
#include "framework/ui/text_label.h"
#include "match_core/levelManager.h"
#include "match_core/rampa.h"
#include "match_core/scoreManager.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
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

// What the player's side shows after one object's fall.
struct Reactions {
  int hurt = 0;              // the character's "damage" trigger and hit sound
  int happy = 0;             // the character's "darVida" trigger
  bool speedUp = false;      // the speed power-up was handed to the character
  bool thirdBucket = false;  // the bucket power-up was handed to the character
  int lives = 0;             // change of livesManager::lives from 4
  int disapproval = 0;       // the sounds object's own clip
  int lifeSound = 0;         // the sounds object's extra-life one-shot
  bool operator==(const Reactions&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reactions& r) {
  return out << "{hurt " << r.hurt << ", happy " << r.happy << ", speedUp " << r.speedUp << ", thirdBucket "
             << r.thirdBucket << ", lives " << r.lives << ", disapproval " << r.disapproval << ", lifeSound "
             << r.lifeSound << "}";
}

struct Case {
  const char* kind;
  Where where;
  int points;  // score change from a start of 100 at level 3 (75 a catch)
  Reactions reactions;
  int energy;  // change of BarraEnergia::cantidadBarra
  bool popUp;
};

class ContactsTest : public MatchWorld, public ::testing::WithParamInterface<Case> {
 protected:
  /// Reads the reactions off the real player objects and the sounds played since the last call.
  Reactions Observe() {
    Reactions r;
    const fw::Animator& animator = *At("Player").GetComponent<fw::Animator>();
    r.happy = animator.triggerCount("darVida");
    r.speedUp = player().powerupVelocidad;
    r.thirdBucket = player().powerupEspuerta_C;
    r.lives = livesManager::Instance()->lives - 4;
    int hitSounds = 0;
    for (const auto& e : audio.TakeEvents()) {
      if (e.kind == fw::AudioEvent::Kind::kPlay && e.clip == "hit") ++hitSounds;
      if (e.kind == fw::AudioEvent::Kind::kPlay && e.clip == "disapproval") ++r.disapproval;
      if (e.kind == fw::AudioEvent::Kind::kOneShot && e.clip == "extra_life") ++r.lifeSound;
    }
    r.hurt = animator.triggerCount("damage");
    EXPECT_EQ(hitSounds, r.hurt) << "a hurt character plays its hit sound once per hit";
    return r;
  }
  fw::GameObject* Take(std::string_view kind) {
    piscinaDeObjetos& p = piscina();
    if (kind == "caca") return p.CogerObjetosPiscinados();
    if (kind == "vida") return p.CogerVidasPiscinados();
    if (kind == "_Vel_") return p.Coger_Vel_Piscinados();
    return p.Coger_EspC_Piscinados();
  }
};

constexpr Reactions kNone{};
constexpr Reactions kHit{.hurt = 1, .lives = -1};
constexpr Reactions kMissed{.disapproval = 1};
constexpr Reactions kLife{.happy = 1, .lives = +1, .lifeSound = 1};
constexpr Reactions kSpeed{.speedUp = true, .lifeSound = 1};
constexpr Reactions kBucket{.thirdBucket = true, .lifeSound = 1};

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
  // Four half-hearts, so both a hit and an extra life show.
  livesManager::Instance()->lives = 4;
  Observe();

  fw::GameObject* o = Take(c.kind);
  ASSERT_NE(o, nullptr);
  o->SetPosition(StartFor(c.where));
  o->SetActive(true);
  for (int i = 0; i < 300 && o->activeSelf(); ++i) Frames(1);
  ASSERT_FALSE(o->activeSelf()) << "handed back to its pool";
  EXPECT_EQ(o->GetComponent<fw::Body>()->gravityScale(), 0.10f) << "speed 0.50 gives gravity 0.10";

  EXPECT_EQ(scoreManager::Instance()->score, 100 + c.points);
  EXPECT_EQ(engine.prefs().GetInt("_score"), c.points == 0 ? 0 : 100 + c.points);
  EXPECT_EQ(Observe(), c.reactions);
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
    {"caca", Where::Bucket, +75, kNone, 0, true},
    {"caca", Where::Body, 0, kHit, 0, false},
    {"caca", Where::Miss, -75, kMissed, -1, false},
    {"vida", Where::Bucket, 0, kLife, 0, false},
    {"vida", Where::Body, 0, kLife, 0, false},
    {"vida", Where::Miss, 0, kNone, 0, false},
    {"_Vel_", Where::Bucket, 0, kSpeed, 0, false},
    {"_Vel_", Where::Body, 0, kSpeed, 0, false},
    {"_Vel_", Where::Miss, 0, kNone, 0, false},
    {"_EspC_", Where::Bucket, 0, kBucket, 0, false},
    {"_EspC_", Where::Body, 0, kBucket, 0, false},
    {"_EspC_", Where::Miss, 0, kNone, 0, false},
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
  int disapproval = 0;
  for (const auto& e : audio.TakeEvents())
    if (e.kind == fw::AudioEvent::Kind::kPlay && e.clip == "disapproval") ++disapproval;
  EXPECT_EQ(disapproval, 1);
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
