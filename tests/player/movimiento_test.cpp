// The character: bounds and facing, the drag, the joystick in both modes,
// the speed table, the two power-ups and the game-over trigger, against the
// real enemy and game-over manager.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/sprite.h"
#include "framework/input/camera.h"
#include "framework/input/joystick.h"
#include "framework/physics/body.h"
#include "framework/physics/box2d_world.h"
#include "framework/runtime/vector_math.h"
#include "match_core/culoMov.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/movimientoPlayer.h"
#include "player_world.h"
#include "tests/support/speed_rows.h"

namespace {

using player_testing::PlayerWorld;
using player_testing::Probe;

// The enemy is created (so it is the single instance) and then switched off
// before its first tick, so its ramp never runs and the test sets its speed.
const char* kScene = R"({"scene": "T", "objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "culo", "components": [{"type": "culoMov"}]},
  {"name": "GameOverPanel", "active": false, "components": [{"type": "Probe", "watch": "Player"}]},
  {"name": "gestorGameOver", "components": [{"type": "gestorGameOver", "GameOver_Panel": "GameOverPanel",
                                              "miAudioDos": "gestorGameOver/sting"}],
   "children": [{"name": "sting", "components": [{"type": "AudioSource", "clip": "gameover"}]}]},
  {"name": "livesManager", "components": [{"type": "livesManager"}]},
  {"name": "BarraEnergia", "components": [{"type": "BarraEnergia"}]},
  {"name": "Joystick", "position": [150, 580], "components": [{"type": "Joystick"}]},
  {"name": "Player", "tag": "Player", "position": [0, 0],
   "components": [{"type": "Sprite", "image": "player.svg"}, {"type": "Animator"},
                  {"type": "AudioSource", "clip": "hit"}, {"type": "Body", "gravityScale": 0, "linearDamping": 4},
                  {"type": "CircleCollider", "radius": 0.08},
                  {"type": "movimientoPlayer", "Esp_A": "Player/Esp_A", "Esp_B": "Player/Esp_B", "Esp_C": "Player/Esp_C",
                   "miAudio": "Player", "miAnimator": "Player", "joystick": "Joystick", "rb": "Player", "ConFisicas": false}],
   "children": [{"name": "Esp_A", "tag": "espuerta", "position": [0.08, -0.02]},
                {"name": "Esp_B", "tag": "espuerta", "position": [-0.08, -0.02]},
                {"name": "Esp_C", "tag": "espuerta", "position": [0, 0.08]}]}
]})";

class MovimientoTest : public ::testing::Test {
 protected:
  // The enemy must be switched off before the first frame, or its ramp would start and overwrite
  // the speeds the tests set. Its instance stays reachable while inactive, which the assertion
  // confirms.
  void SetUp() override {
    w.Load(kScene);
    w.Object("culo").SetActive(false);
    w.Frames(1);
    ASSERT_NE(culoMov::Instance(), nullptr);
  }
  movimientoPlayer& player() { return w.Get<movimientoPlayer>("Player"); }
  fw::GameObject& body() { return w.Object("Player"); }
  // Takes effect on the character's next tick, when velocidad is looked up from the enemy's speed,
  // so run a frame before checking.
  void SetEnemySpeed(float v) { culoMov::Instance()->velocidad = v; }
  // Pointer events take screen coordinates. This lets the tests state presses and moves in world
  // units, whatever the camera's scale.
  fw::Vec3 ScreenOf(fw::Vec3 world) { return fw::Camera::Main()->WorldToScreen(world); }

  PlayerWorld w;
};

// At x 0 the character counts as facing right, so Esp_A shows and Esp_B does not. Esp_C is hidden
// because no power-up is running.
TEST_F(MovimientoTest, FirstTickSetsUpTheCharacter) {
  EXPECT_FLOAT_EQ(player().velocidad, 1.0f);
  EXPECT_TRUE(w.Object("Player/Esp_A").activeSelf());
  EXPECT_FALSE(w.Object("Player/Esp_B").activeSelf());
  EXPECT_FALSE(w.Object("Player/Esp_C").activeSelf());
  EXPECT_TRUE(player().SR);
}

// The position set by code, and what one tick must make of it. When mirrored, the sprite is
// flipped and Esp_B replaces Esp_A.
struct BoundsCase {
  const char* what;
  fw::Vec3 start;
  fw::Vec3 after;
  bool mirrored;
};

TEST_F(MovimientoTest, StaysInsideAndFacesByHalf) {
  // The limits are 0.94 to either side and 0.25 up and down. A correction on either axis also
  // writes z 0, which is why the starts with z 0.3 end at 0.
  const BoundsCase cases[] = {
      {"x exactly 0 counts as the right half", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},
      {"pushed past the right side", {1.2f, 0.1f, 0.3f}, {0.94f, 0.1f, 0.0f}, false},
      {"past the top-left corner, both in one tick", {-1.0f, 0.3f, 0.3f}, {-0.94f, 0.25f, 0.0f}, true},
      {"below the bottom", {0.2f, -0.4f, 0.0f}, {0.2f, -0.25f, 0.0f}, false},
      {"just left of the middle", {-0.001f, 0.0f, 0.0f}, {-0.001f, 0.0f, 0.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    body().SetPosition(c.start);
    w.Frames(1);
    EXPECT_EQ(body().position(), c.after);
    EXPECT_EQ(player().SR->flipX(), c.mirrored);
    EXPECT_EQ(w.Object("Player/Esp_A").activeSelf(), !c.mirrored);
    EXPECT_EQ(w.Object("Player/Esp_B").activeSelf(), c.mirrored);
  }
}

// At exactly 0.25 the top limit still corrects, so z is cleared each time. At exactly 0.94 on
// either side nothing is written and z 0.5 survives. Changing the comparison or the precision of a
// limit would show here.
TEST_F(MovimientoTest, TopLimitIsRewrittenEveryTickLeftLimitIsNot) {
  // A correction writes z 0, so a z left standing shows that none happened.
  body().SetPosition({0.3f, 0.25f, 0.5f});
  w.Frames(1);
  EXPECT_EQ(body().position(), fw::Vec3(0.3f, 0.25f, 0.0f));
  body().SetPosition({0.3f, 0.25f, 0.5f});
  w.Frames(1);
  EXPECT_EQ(body().position().z, 0.0f);

  // Single-precision -0.94 lies just above double-precision -0.94.
  body().SetPosition({-0.94f, 0.0f, 0.5f});
  w.Frames(3);
  EXPECT_EQ(body().position(), fw::Vec3(-0.94f, 0.0f, 0.5f));
  // The same rounding mirrored: single-precision 0.94 lies just below the double, so it does not
  // pass the right limit either.
  body().SetPosition({0.94f, 0.0f, 0.5f});
  w.Frames(3);
  EXPECT_EQ(body().position(), fw::Vec3(0.94f, 0.0f, 0.5f));
}

TEST_F(MovimientoTest, DragStepsAtMostSpeedTimesFrameTime) {
  ASSERT_FLOAT_EQ(player()._speed, 10.0f);
  body().SetPosition({-0.5f, 0.0f, 0.0f});
  const fw::Vec3 press = ScreenOf({-0.5f, 0.0f, 0.0f});
  w.input.PointerDown(1, press.x, press.y);
  w.Frames(1);
  // The offset from the pointer to the character is taken at the press. Pressing on its centre
  // makes it almost zero, up to the rounding of the screen conversion.
  const fw::Vec3 offset = player()._dragOffset;
  EXPECT_LT(fw::Magnitude(offset), 1e-3f);

  // 0.05 units away: within one step of 10 x 0.02, so it lands exactly.
  const fw::Vec3 near = ScreenOf({-0.45f, 0.0f, 0.0f});
  w.input.PointerMove(1, near.x, near.y);
  w.Frames(1);
  // Exact equality is meant: within reach, the position becomes the target itself. The target is
  // computed with the character's own GetMousePos, so camera rounding is the same on both sides.
  EXPECT_EQ(body().position(), player().GetMousePos(near.x, near.y) + offset);

  // 1 unit away: 0.2 per frame.
  const fw::Vec3 start = body().position();
  // The target is 1 unit off and a step is 10 x 0.02 = 0.2, so two frames cover 0.4. The release
  // then comes with 0.6 still to go, which shows that the rest of the way is dropped.
  const fw::Vec3 far = ScreenOf({start.x + 1.0f, 0.0f, 0.0f});
  w.input.PointerMove(1, far.x, far.y);
  w.Frames(1);
  EXPECT_NEAR(body().position().x - start.x, 0.2f, 1e-5f);
  w.Frames(1);
  EXPECT_NEAR(body().position().x - start.x, 0.4f, 1e-5f);

  // Released: the character stays where the drag left it.
  w.input.PointerUp(1, far.x, far.y);
  w.Frames(2);
  EXPECT_NEAR(body().position().x - start.x, 0.4f, 1e-5f);
}

TEST_F(MovimientoTest, DragKeepsTheOffsetOfThePress) {
  body().SetPosition({0.0f, 0.0f, 0.0f});
  // The press is about 0.054 from the centre, inside the radius of 0.08, and gives an offset of
  // (-0.05, -0.02). Moving the pointer to (0.15, 0.02) puts the target at (0.1, 0), which one step
  // of 0.2 reaches in a single frame.
  const fw::Vec3 press = ScreenOf({0.05f, 0.02f, 0.0f});  // on the collider, off centre
  w.input.PointerDown(1, press.x, press.y);
  w.Frames(1);
  const fw::Vec3 to = ScreenOf({0.15f, 0.02f, 0.0f});
  w.input.PointerMove(1, to.x, to.y);
  w.Frames(1);
  EXPECT_NEAR(body().position().x, 0.1f, 1e-4f);
  EXPECT_NEAR(body().position().y, 0.0f, 1e-4f);
}

TEST_F(MovimientoTest, JoystickTranslatesAtVelocidadPerSecond) {
  // Starting at -0.5 leaves room for one second at speed 1: the character ends near 0.5, well
  // short of the limit at 0.94 that would cut the distance.
  body().SetPosition({-0.5f, 0.0f, 0.0f});
  w.input.KeyDown("Right");
  // One frame feeds the joystick; from then on every physics step moves.
  w.Frames(1);
  const float x0 = body().position().x;
  w.Frames(50);  // one second
  EXPECT_NEAR(body().position().x - x0, 1.0f * player().velocidad, 1e-3f);
  w.input.KeyUp("Right");
  // The release needs a frame to pass through the joystick too, so the rest position is read only
  // after two.
  w.Frames(2);
  const fw::Vec3 rest = body().position();
  w.Frames(10);
  EXPECT_EQ(body().position(), rest);
}

TEST(MovimientoPhysics, ImpulsesSpeedUpWhileHeldAndStopWhenReleased) {
  PlayerWorld w;
  fw::Box2DWorld physics;
  physics.SetGravity({0.0f, 0.0f, 0.0f});
  w.engine.SetPhysics(&physics);
  std::string scene = kScene;
  // 19 is the length of the text being replaced. The spacing must match kScene exactly: if the
  // text is not found, replace throws std::out_of_range.
  scene.replace(scene.find("\"ConFisicas\": false"), 19, "\"ConFisicas\": true");
  w.Load(scene);
  w.Object("culo").SetActive(false);
  w.Frames(1);
  auto& rb = w.Get<fw::Body>("Player");
  w.input.KeyDown("Right");
  w.Frames(2);
  const float v1 = rb.velocity().x;
  w.Frames(5);
  const float v2 = rb.velocity().x;
  EXPECT_GT(v1, 0.0f);
  // The body has a linear damping of 4, so speed can keep growing only if impulses go on arriving
  // while the key is held.
  EXPECT_GT(v2, v1);  // an impulse every physics step
  w.input.KeyUp("Right");
  w.Frames(2);
  const float released = rb.velocity().x;
  w.Frames(5);
  // Two frames were given for the release to get through. From then on the speed must fall, and
  // damping alone may not turn it negative.
  EXPECT_LT(rb.velocity().x, released);  // only the body's damping acts now
  EXPECT_GE(rb.velocity().x, 0.0f);
}

// The lookup compares floats for equality, so each row's text is turned into the float it denotes
// instead of being computed. A speed reached by summing steps can miss its row, as the drifted
// 0.35 does.
TEST_F(MovimientoTest, SpeedTableFollowsTheEnemyByExactValuesOnEveryRow) {
  for (const test_support::SpeedRowText& row : test_support::kSpeedRows) {
    SetEnemySpeed(test_support::FloatOf(row.enemySpeed));
    w.Frames(1);
    EXPECT_EQ(player().velocidad, test_support::FloatOf(row.playerSpeed)) << "enemy " << row.enemySpeed;
  }
  // Speeds the ramp never assigns leave velocidad as it is.
  float drifted = 0.0f;
  for (int i = 0; i < 7; ++i) drifted += 0.05f;  // 0.35 by sums, not the literal
  ASSERT_NE(drifted, 0.35f);
  // The loop above leaves velocidad at 4.95, the value of its last row, and each of these speeds
  // must leave it there.
  for (float unknown : {4.05f, 0.07f, drifted}) {
    SetEnemySpeed(unknown);
    w.Frames(1);
    EXPECT_EQ(player().velocidad, 4.95f) << "enemy " << unknown;
  }
}

// Enemy speed 1.00 gives 1.95, and the power-up makes it 2.95. The ramp's change to 1.50 is held
// back until the window ends, when the table gives 2.45.
TEST_F(MovimientoTest, SpeedPowerUpAddsOneForTenSecondsThenFollowsTheTable) {
  SetEnemySpeed(1.00f);
  w.Frames(1);
  player().PWUP_Vel();
  w.Frames(1);
  // Taken after the tick that opened the window, so the ten seconds count from here. The checks at
  // 9.96 and 10.06 leave a few frames of tolerance around the end.
  const double start = w.engine.clock().time();
  EXPECT_EQ(player().velocidad, 1.95f + 1.0f);
  EXPECT_TRUE(player().controlVelocidad);

  SetEnemySpeed(1.50f);  // a ramp step meanwhile is ignored
  w.RunUntil(start + 5.0);
  player().PWUP_Vel();  // lost: the request is already set
  w.RunUntil(start + 9.96);
  EXPECT_EQ(player().velocidad, 1.95f + 1.0f);
  w.RunUntil(start + 10.06);
  EXPECT_FALSE(player().powerupVelocidad);
  EXPECT_FALSE(player().controlVelocidad);
  EXPECT_EQ(player().velocidad, 2.45f);
  // A second request that had been queued would be running now, from second 10 to 20. Speed still
  // at 2.45 shows that it neither stacked nor waited its turn.
  w.RunUntil(start + 16.0);
  EXPECT_EQ(player().velocidad, 2.45f);
}

TEST_F(MovimientoTest, PauseDoesNotEatAPowerUp) {
  SetEnemySpeed(1.00f);
  w.Frames(1);
  player().PWUP_Vel();
  player().PWUP_EspC();
  w.Frames(1);
  w.engine.clock().SetTimeScale(0.0f);
  // Twice the length of both windows passes while paused. After that, 495 frames of play are 9.9 s
  // and still inside; ten more make 10.1 s and end both.
  w.Frames(1000);  // twenty paused seconds
  w.engine.clock().SetTimeScale(1.0f);
  w.Frames(495);  // 9.9 s of play
  EXPECT_EQ(player().velocidad, 1.95f + 1.0f);
  EXPECT_TRUE(w.Object("Player/Esp_C").activeSelf());
  w.Frames(10);
  EXPECT_EQ(player().velocidad, 1.95f);
  EXPECT_FALSE(w.Object("Player/Esp_C").activeSelf());
}

TEST_F(MovimientoTest, BucketPowerUpShowsEspCForTenSeconds) {
  fw::GameObject& espC = w.Object("Player/Esp_C");
  // Switched on by hand with no power-up requested, so the next tick must hide it again.
  espC.SetActive(true);  // idle: hidden again on every tick
  w.Frames(1);
  EXPECT_FALSE(espC.activeSelf());

  player().PWUP_EspC();
  w.Frames(1);
  const double start = w.engine.clock().time();
  EXPECT_TRUE(espC.activeSelf());
  EXPECT_TRUE(player().controlEspuerta_C);
  // Moves the character to the left half, so Esp_B takes over from Esp_A while Esp_C has to stay
  // visible.
  body().SetPosition({-0.5f, 0.0f, 0.0f});  // facing never touches it
  w.RunUntil(start + 9.96);
  EXPECT_TRUE(espC.activeSelf());
  EXPECT_TRUE(w.Object("Player/Esp_B").activeSelf());
  w.RunUntil(start + 10.06);
  EXPECT_FALSE(espC.activeSelf());
  EXPECT_FALSE(player().powerupEspuerta_C);
  EXPECT_FALSE(player().controlEspuerta_C);
}

TEST_F(MovimientoTest, DamageAndDarVidaFireTheirTriggers) {
  w.ForgetSounds();
  // Two hits in a row both count here: the character's own Damage has no protection window, unlike
  // the one in livesManager. No frame is run, so the triggers and sounds must be registered by the
  // calls themselves.
  player().Damage();
  player().Damage();
  player().DarVida();
  auto& anim = w.Get<fw::Animator>("Player");
  EXPECT_EQ(anim.triggerCount("damage"), 2);
  EXPECT_EQ(anim.triggerCount("darVida"), 1);
  EXPECT_EQ(w.Plays("hit"), 2);
}

TEST(MovimientoGameOver, EndsOnceAfterDeactivatingForLivesOrEnergy) {
  struct Case {
    const char* what;
    int lives;
    int energy;
  };
  const Case cases[] = {{"lives 0 with energy left", 0, 3},
                        {"energy 0 with lives left", 4, 0},
                        {"energy -1 with lives left", 4, -1},
                        {"both out", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh world, because the one before has already ended its game.
    PlayerWorld w;
    w.Load(kScene);
    w.Object("culo").SetActive(false);
    w.Frames(2);
    w.ForgetSounds();
    EXPECT_EQ(w.Plays("gameover"), 0);
    livesManager::Instance()->lives = c.lives;
    BarraEnergia::Instance()->cantidadBarra = c.energy;
    w.Frames(1);
    EXPECT_FALSE(w.Object("Player").activeSelf());
    EXPECT_EQ(w.Plays("gameover"), 1);
    // The panel's Probe watches the Player and notes whether it is active when the panel is
    // switched on. The list is static, so exactly one entry per case also requires it to start
    // empty with each world.
    ASSERT_EQ(Probe::seen.size(), 1u);
    EXPECT_FALSE(Probe::seen[0]) << "the character was still active when GameOver ran";
    w.Frames(20);
    EXPECT_EQ(w.Plays("gameover"), 1);
  }
}

// 1 is the lowest value that keeps the match going, so both counters sit right at the edge of the
// game-over condition.
TEST_F(MovimientoTest, NoGameOverWhileBothLast) {
  livesManager::Instance()->lives = 1;
  BarraEnergia::Instance()->cantidadBarra = 1;
  w.Frames(5);
  EXPECT_TRUE(body().activeSelf());
  EXPECT_TRUE(Probe::seen.empty());
}

}  // namespace
