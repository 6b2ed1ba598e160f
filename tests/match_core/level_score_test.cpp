// Level bands and the score: padding, floor at 0, the stored "_score".
#include "match_core/levelManager.h"
#include "match_core/rampa.h"
#include "match_core/scoreManager.h"
#include "tests/match_core/match_world.h"
#include "tests/match_core/schedule_oracle.h"

namespace match_test {
namespace {

// Zeros fill the front of the number's text up to eight characters, so the minus sign of -5 counts
// as one and lands after the zeros. Longer numbers are not cut.
TEST(ScorePadding, EightDigitsOrAllOfThem) {
  const struct {
    int score;
    const char* text;
  } rows[] = {{0, "00000000"},          {1250, "00001250"}, {99999999, "99999999"}, {123456789, "123456789"},
              {2147483647, "2147483647"}, {-5, "000000-5"}};
  for (const auto& r : rows) {
    EXPECT_EQ(scoreManager::Padded(r.score), r.text);
    // Written over whatever the text held before (a longer or a shorter one).
    for (std::string shown : {std::string("123456789012"), std::string("7")}) {
      // The twelve-character start would expose leftover digits at the end, the one-character
      // start a text that fails to grow.
      scoreManager::WritePadded(r.score, shown);
      EXPECT_EQ(shown, r.text);
    }
  }
}

TEST(LevelBands, EdgesAndEveryRampSpeed) {
  // Each band includes its lower edge: 0.25 is already level 2, while 0.2499 is still level 1.
  // Speeds under 0.05 and the final 4.00 belong to none.
  const struct {
    float speed;
    int level;  // 0: in no band
  } edges[] = {{Decimal(5), 1},   {Decimal(20), 1},   {Decimal(25), 2},  {Decimal(45), 2}, {Decimal(50), 3},
               {Decimal(95), 4},  {Decimal(100), 5},  {Decimal(375), 16}, {Decimal(395), 16},
               {Decimal(400), 0}, {0.0f, 0},          {0.049f, 0},       {0.2499f, 1}};
  for (const auto& e : edges) EXPECT_EQ(levelManager::NivelDe(e.speed), e.level) << "speed " << e.speed;
  // Level 1 lasts four ramp steps, every other level five; the last speed is in no band.
  for (int k = 0; k < 79; ++k) EXPECT_EQ(levelManager::NivelDe(Velocidad(k)), (k + 1) / 5 + 1) << "step " << k;
  // The formula above would give (79 + 1) / 5 + 1 = 17 here, which is why its loop stops at step
  // 78.
  EXPECT_EQ(levelManager::NivelDe(Velocidad(79)), 0);
  // The game's own table holds exactly the schedule's values.
  for (int k = 0; k < rampa::kPasos; ++k) EXPECT_EQ(rampa::kVelocidad[k], Velocidad(k)) << "step " << k;
}

class ScoreTest : public MatchWorld {};

// Loading alone computes neither value; the first frame derives level 1 from the starting speed
// and then 1 * 25 points.
TEST_F(ScoreTest, BeforeTheFirstTickLevelAndPointsKeepTheirSceneValues) {
  LoadMatch();
  EXPECT_EQ(levelManager::Instance()->_level, 0);
  EXPECT_EQ(scoreManager::Instance()->valorPuntos, 0);
  Frames(1);
  EXPECT_EQ(levelManager::Instance()->_level, 1);
  EXPECT_EQ(scoreManager::Instance()->valorPuntos, 25);
  EXPECT_EQ(scoreManager::Instance()->scoreString, "00000000");
}

TEST_F(ScoreTest, AStoredScoreIsContinued) {
  // Stored before the scene loads, so that the score manager finds it when it starts.
  engine.prefs().SetInt("_score", 3150);
  LoadMatch();
  Frames(1);
  EXPECT_EQ(scoreManager::Instance()->score, 3150);
  EXPECT_EQ(scoreManager::Instance()->scoreString, "00003150");
}

TEST_F(ScoreTest, PointsAreStoredOnEveryChangeAndNeverGoBelowZero) {
  LoadMatch();
  Frames(1);
  scoreManager& s = *scoreManager::Instance();
  s.DarPuntos(25);
  EXPECT_EQ(s.score, 25);
  EXPECT_EQ(s.scoreString, "00000025");
  EXPECT_EQ(engine.prefs().GetInt("_score"), 25);
  // Set directly to get a score smaller than the deduction: 10 - 25 would be -15, and the floor
  // makes it 0.
  s.score = 10;
  s.QuitarPuntos(25);
  EXPECT_EQ(s.score, 0);
  EXPECT_EQ(s.scoreString, "00000000");
  EXPECT_EQ(engine.prefs().GetInt("_score"), 0);

  s.DarPuntos(1250);
  // Unlike adding or taking points, a reset leaves the text alone, so score and text disagree
  // until a frame has run.
  s.ResetearPuntos();
  EXPECT_EQ(s.score, 0);
  EXPECT_EQ(engine.prefs().GetInt("_score"), 0) << "written at once";
  EXPECT_EQ(s.scoreString, "00001250") << "the text follows on the next frame tick";
  Frames(1);
  EXPECT_EQ(s.scoreString, "00000000");
}

TEST_F(ScoreTest, AtTheTopSpeedTheLevelStaysSixteen) {
  LoadMatch();
  Frames(1);
  // Level 16 has to be reached first, because a speed outside the bands keeps whatever level was
  // last set.
  culo().velocidad = rampa::kVelocidad[78];  // 3.95
  Frames(1);
  EXPECT_EQ(levelManager::Instance()->_level, 16);
  culo().velocidad = rampa::kVelocidad[79];  // 4.00, in no band
  // With no band matching, the level is not overwritten by 0, and a catch stays worth 16 * 25 =
  // 400.
  Frames(2);
  EXPECT_EQ(levelManager::Instance()->_level, 16);
  EXPECT_EQ(scoreManager::Instance()->valorPuntos, 400);
}

}  // namespace
}  // namespace match_test
