// The player's scene parts as shipped: the match part, the character's
// templates and the menu part.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/animation/animator.h"
#include "framework/graphics/sprite.h"
#include "framework/input/joystick.h"
#include "framework/physics/body.h"
#include "framework/physics/box2d_world.h"
#include "framework/physics/collider.h"
#include "match_core/espuerta.h"
#include "player/Translate.h"
#include "player/movimientoPlayer.h"
#include "player_world.h"
#include "tests/support/files.h"

namespace {

using player_testing::PlayerWorld;

using test_support::ReadAsset;

// Registers a shipped scene file under a fixed name and loads it at once. It returns void because
// gtest's ASSERT macros need that, and a failed one ends this helper but not the test that called
// it.
void LoadPart(PlayerWorld& w, const std::string& file) {
  w.loader.AddScene("Parte", file);
  // The last log line explains a refused load. The check for an empty log comes first because
  // back() on an empty vector is undefined.
  ASSERT_TRUE(w.engine.LoadSceneNow("Parte")) << (w.logLines.empty() ? "" : w.logLines.back());
}

// Loads the shipped match part and checks the values and references that the scene file, not the
// code, provides. An edit to that file can break this test without any change to the classes.
TEST(JuegoPlayerPart, TheCharacterIsWiredAsTheMatchExpects) {
  PlayerWorld w;
  LoadPart(w, "juego_player.json");
  w.Frames(1);
  fw::GameObject& player = w.Object("Player");
  EXPECT_EQ(player.tag(), "Player");
  auto& mov = w.Get<movimientoPlayer>("Player");
  EXPECT_FALSE(mov.ConFisicas);
  EXPECT_EQ(mov._speed, 10.0f);
  // These references are filled from names in the scene file, so a renamed object or a missing
  // component shows up here as an empty one.
  EXPECT_TRUE(mov.joystick && mov.rb && mov.miAudio && mov.miAnimator && mov.SR);
  // Comparing addresses proves that the reference leads to this very object and not to another
  // joystick.
  EXPECT_EQ(&mov.joystick->gameObject(), &w.Object("Joystick"));
  auto& body = w.Get<fw::Body>("Player");
  EXPECT_EQ(body.gravityScale(), 0.0f);
  EXPECT_EQ(body.kind(), fw::Body::Kind::Dynamic);
  // This must be fatal, since the next line dereferences the same pointer.
  ASSERT_NE(player.GetComponent<fw::Collider>(), nullptr);
  EXPECT_FALSE(player.GetComponent<fw::Collider>()->isSensor());

  // The buckets are sensors, which report overlaps without pushing, while the character's own
  // collider is solid. Swapping the two would change what can bump into the player.
  for (const char* name : {"Player/Esp_A", "Player/Esp_B", "Player/Esp_C"}) {
    SCOPED_TRACE(name);
    fw::GameObject& bucket = w.Object(name);
    EXPECT_EQ(bucket.tag(), "espuerta");
    ASSERT_NE(bucket.GetComponent<espuerta>(), nullptr);
    ASSERT_NE(bucket.GetComponent<fw::Collider>(), nullptr);
    EXPECT_TRUE(bucket.GetComponent<fw::Collider>()->isSensor());
  }
  EXPECT_EQ(mov.Esp_C.get(), &w.Object("Player/Esp_C"));
  EXPECT_FALSE(w.Object("Player/Esp_C").activeSelf());  // no power-up running

  // The joystick sits bottom left on the canvas.
  const fw::Vec3 j = w.Object("Joystick").position();
  // Canvas y grows downwards, so a small x with a large y means bottom left.
  EXPECT_LT(j.x, 400.0f);
  EXPECT_GT(j.y, 450.0f);
}

TEST(JuegoPlayerPart, HudObjectsAndControllersExist) {
  PlayerWorld w;
  LoadPart(w, "juego_player.json");
  w.Frames(1);
  for (const char* heart : {"c1_medio", "c2_medio", "c3_medio", "c1_lleno", "c2_lleno", "c3_lleno"})
    EXPECT_TRUE(w.Object(std::string("HUDPlayer/") + heart).activeSelf()) << heart;
  for (const char* bar : {"HUDPlayer/BarraVerde", "HUDPlayer/BarraAmarilla"}) {
    // The controller is only a name in the scene, so the test turns it into a path under
    // assets/animation and tries to open it. This catches a misspelt name without playing the
    // animation.
    const std::string controller = w.Get<fw::Animator>(bar).controller();
    EXPECT_TRUE(std::ifstream(std::string(KESTRUMBLE_SOURCE_DIR "/assets/animation/") + controller + ".json").good())
        << bar << " names a controller that does not exist: " << controller;
  }
  EXPECT_NE(w.engine.Find("sonidos"), nullptr);
  EXPECT_NE(w.engine.Find("HUDPlayer/Reloj"), nullptr);
  // The tenth face is looked up to show that the list is complete, and the first must still be
  // hidden after one frame.
  EXPECT_NE(w.engine.Find("HUDPlayer/Caritas/carita10"), nullptr);
  EXPECT_FALSE(w.Object("HUDPlayer/Caritas/carita1").activeSelf());
}

TEST(JuegoPlayerPart, ThePropPatrolsTheSky) {
  PlayerWorld w;
  LoadPart(w, "juego_player.json");
  fw::GameObject& plane = w.Object("Prop/Avion");
  const fw::Vec3 start = plane.position();
  bool mirrored = false;
  // 60 × 30 frames of 1/60 s make thirty seconds of flight.
  for (int i = 0; i < 60 * 30; ++i) {
    w.engine.Frame(1.0 / 60.0);
    // The flip comes and goes along the route, so it is gathered over the whole flight instead of
    // being read at the end.
    mirrored = mirrored || plane.GetComponent<fw::Sprite>()->flipX();
    const fw::Vec3 p = plane.position();
    // A fatal check stops at the first bad frame, which its message names, instead of failing
    // again on the frames that follow.
    ASSERT_TRUE(p.y > 0.2f && p.y < 0.5f && std::fabs(p.x) < 1.0f) << "the plane left the sky at frame " << i;
  }
  EXPECT_TRUE(mirrored);
  EXPECT_NE(plane.position(), start);
}

TEST(JuegoPlayerPart, TheJoystickAndADragMoveTheCharacter) {
  PlayerWorld w;
  LoadPart(w, "juego_player.json");
  w.Frames(1);
  fw::GameObject& player = w.Object("Player");
  const float x0 = player.position().x;
  const fw::Vec3 base = w.Object("Joystick").position();
  // The press lands on the centre of the base, so it causes no deflection by itself. The same
  // pointer id, 3, must be used for the press, the move and the release, because it ties them into
  // one drag.
  w.input.PointerDown(3, base.x, base.y);
  w.Frames(1);
  // The drag of 200 pixels goes well past the handle's reach, so the handle stops at 70 and the
  // input is at its full value.
  w.input.PointerMove(3, base.x + 200.0f, base.y);  // full deflection right
  w.Frames(30);
  EXPECT_GT(player.position().x, x0 + 0.3f);
  // The handle's sprite is drawn at the edge of its range, right of the base.
  EXPECT_EQ(w.Object("Joystick/Handle").localPosition(), fw::Vec3(70.0f, 0.0f, 0.0f));
  w.input.PointerUp(3, base.x + 200.0f, base.y);
  w.Frames(2);
  // Letting go must reset both the value that drives the character and the picture of the handle.
  // Otherwise the character would run on or the stick would look held.
  EXPECT_EQ(w.Get<fw::Joystick>("Joystick").Horizontal(), 0.0f);
  EXPECT_EQ(w.Object("Joystick/Handle").localPosition(), fw::Vec3());
}

TEST(JuegoPlayerPart, InPhysicsModeTheBodyReachesAboutTheTranslationSpeed) {
  // Shipped with ConFisicas off; switched on, the body's mass and damping
  // must still give a character that plays like the translation mode.
  PlayerWorld w;
  fw::Box2DWorld physics;
  w.engine.SetPhysics(&physics);
  LoadPart(w, "juego_player.json");
  w.Frames(1);
  auto& mov = w.Get<movimientoPlayer>("Player");
  mov.ConFisicas = true;
  // Starting far to the left leaves room to pick up speed while moving right.
  w.Object("Player").SetPosition({-0.8f, 0.0f, 0.0f});
  // The key is never released, so it counts as held for all forty frames.
  w.input.KeyDown("Right");
  w.Frames(40);
  const float v = w.Get<fw::Body>("Player").velocity().x;
  // The limits are fractions of velocidad, so retuning the speed moves the band with it. At a
  // velocidad of 1, anything between 0.7 and 1.4 would pass.
  EXPECT_GT(v, 0.7f * mov.velocidad);
  EXPECT_LT(v, 1.4f * mov.velocidad);
  EXPECT_NEAR(w.Get<fw::Body>("Player").velocity().y, 0.0f, 1e-4f);  // no gravity on the character
}

// The character is stored twice, in the template and in the match scene, and the two JSON values
// must be equal. The order of keys does not matter in this comparison, but the order of array
// entries does.
TEST(PlayerTemplates, TheTemplateIsTheSceneCharacterAndTheMenuOneHasOnlyItsLook) {
  const nlohmann::json part = ReadAsset("scenes/juego_player.json");
  // Stays null if the scene has no top-level object called Player, and null is not equal to a real
  // template object.
  nlohmann::json sceneCharacter;
  for (const auto& o : part["objects"])
    if (o["name"] == "Player") sceneCharacter = o;
  EXPECT_EQ(ReadAsset("templates/player.json")["object"], sceneCharacter)
      << "the template and the match's character have drifted apart";

  PlayerWorld w;
  LoadPart(w, "menu_props.json");
  w.Frames(2);
  fw::GameObject* menu = w.engine.Find("PlayerMenu");
  ASSERT_NE(menu, nullptr);
  std::vector<fw::Behaviour*> behaviours;
  // Asking for the base class gathers scripts of any kind from the whole subtree, so a newly added
  // behaviour is noticed without being listed here.
  menu->CollectComponentsInChildren<fw::Behaviour>(behaviours);
  EXPECT_TRUE(behaviours.empty()) << "the menu's character must run no match logic";
  std::vector<fw::Collider*> colliders;
  menu->CollectComponentsInChildren<fw::Collider>(colliders);
  EXPECT_TRUE(colliders.empty());
  EXPECT_NE(w.engine.Find("Prop/Avion"), nullptr);
}

}  // namespace
