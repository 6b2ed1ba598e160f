// The scene props: the patrolling prop, the clock, the faces and the
// character copied from its template.
#include <gtest/gtest.h>

#include "framework/graphics/sprite.h"
#include "framework/runtime/vector_math.h"
#include "framework/ui/plain_text.h"
#include "player/Translate.h"
#include "player/reloj.h"
#include "player_world.h"

namespace {

using player_testing::PlayerWorld;

// Every case gets its own world, so no time carries over. The start value is written straight into
// tiempo after loading, and the label is read once the frames have run.
TEST(Reloj, ShowsSecondsWithAtLeastTwoCharacters) {
  struct Case {
    float start;
    int quarters;  // frames of 0.25 s
    const char* text;
  };
  // The sums show the padding rule: 4.5 + 2 × 0.25 = 5 has one character and becomes "05", while
  // 0.5, 12.5 and 100 are already long enough and stay as they are. Quarters and halves are exact
  // in binary floating point, so no rounding error can leak into the text.
  const Case cases[] = {{0.0f, 2, "0.5"}, {4.5f, 2, "05"}, {0.0f, 0, "00"}, {12.0f, 2, "12.5"}, {99.5f, 2, "100"}};
  for (const Case& c : cases) {
    PlayerWorld w;
    w.Load(R"({"scene": "T", "objects": [{"name": "Reloj", "components": [
      {"type": "PlainText"}, {"type": "reloj", "contador": "Reloj"}]}]})");
    w.Get<reloj>("Reloj").tiempo = c.start;
    // With no quarters to add, one frame of zero length still lets the clock write its text, and
    // the time stays at 0.
    if (c.quarters == 0)
      w.Frames(1, 0.0);
    else
      w.Frames(c.quarters, 0.25);
    EXPECT_EQ(w.Get<fw::PlainText>("Reloj").text(), c.text) << c.start << " + " << c.quarters << " quarters";
  }
}

// One quarter brings 0.25 to 0.5 before the pause. The two quarters after it must give 1.0, shown
// as "01", which proves that the paused frames added nothing, not even later.
TEST(Reloj, StandsStillWhilePaused) {
  PlayerWorld w;
  w.Load(R"({"scene": "T", "objects": [{"name": "Reloj", "components": [
    {"type": "PlainText"}, {"type": "reloj", "contador": "Reloj", "tiempo": 0.25}]}]})");
  w.Frames(1, 0.25);
  w.engine.clock().SetTimeScale(0.0f);
  // Thirty quarters would add 7.5 s if the clock ignored the time scale.
  w.Frames(30, 0.25);
  EXPECT_EQ(w.Get<fw::PlainText>("Reloj").text(), "0.5");
  w.engine.clock().SetTimeScale(1.0f);
  w.Frames(2, 0.25);
  EXPECT_EQ(w.Get<fw::PlainText>("Reloj").text(), "01");
}

// Face k is due at 2k seconds, so the checks sit just before and just after chosen multiples of
// two.
TEST(GestorCaritas, RevealsOneFaceEveryTwoSeconds) {
  PlayerWorld w;
  std::string faces, fields;
  for (int k = 1; k <= 10; ++k) {
    // Builds the ten children f1 to f10, with a comma before each one except the first so that the
    // list stays valid JSON.
    faces += std::string(k > 1 ? "," : "") + R"({"name": "f)" + std::to_string(k) + "\"}";
    // The fields start with a comma because they are pasted right after the component's type. For
    // k = 3 this gives carita3 pointing at the path Caritas/f3.
    fields += ", \"carita" + std::to_string(k) + "\": \"Caritas/f" + std::to_string(k) + "\"";
  }
  w.Load(R"({"scene": "T", "objects": [{"name": "Caritas", "components": [{"type": "gestorCaritas")" + fields +
         "}], \"children\": [" + faces + "]}]}");
  // Counts the active faces afresh on each call. It gives only a number, so the identity of the
  // first face is checked separately.
  auto shown = [&] {
    int n = 0;
    for (int k = 1; k <= 10; ++k) n += w.Object("Caritas/f" + std::to_string(k)).activeSelf() ? 1 : 0;
    return n;
  };
  w.Frames(1);
  EXPECT_EQ(shown(), 0);
  w.RunUntil(1.9);
  EXPECT_EQ(shown(), 0);
  w.RunUntil(2.02);
  EXPECT_EQ(shown(), 1);
  EXPECT_TRUE(w.Object("Caritas/f1").activeSelf());
  // A pause holds the timetable.
  w.engine.clock().SetTimeScale(0.0f);
  w.Frames(500);
  EXPECT_EQ(shown(), 1);
  w.engine.clock().SetTimeScale(1.0f);
  // By 11.02 s the faces due at 2, 4, 6, 8 and 10 s are out, and the sixth waits for 12 s.
  w.RunUntil(11.02);
  EXPECT_EQ(shown(), 5);
  w.RunUntil(19.9);
  EXPECT_EQ(shown(), 9);
  w.RunUntil(20.02);
  EXPECT_EQ(shown(), 10);
  // Ten more seconds after the last face must neither hide one nor start the series again.
  w.RunUntil(30.0);
  EXPECT_EQ(shown(), 10);
}

// A template with two markers. VEL stands outside quotes and must be replaced by a JSON number,
// while START stands inside quotes and takes an object's name.
const char* kPropScene = R"({"scene": "T", "objects": [
  {"name": "A", "position": [0.6, 0.4]}, {"name": "B", "position": [-0.6, 0.4]},
  {"name": "C", "position": [-0.6, 0.2]}, {"name": "D", "position": [0.6, 0.2]},
  {"name": "Solo", "position": [0.1, 0.45]},
  {"name": "Prop", "position": [0.3, 0.3], "components": [{"type": "Sprite", "image": "prop_plane.svg"},
    {"type": "Translate", "velocidad": VEL, "A": "A", "B": "B", "C": "C", "D": "D", "startPos": "START"}]}
]})";

std::string PropScene(const char* vel, const char* start) {
  std::string s = kPropScene;
  // The counts 3 and 5 are the lengths of the markers. The search is case-sensitive, so it passes
  // over velocidad and startPos and finds the capitals.
  s.replace(s.find("VEL"), 3, vel);
  s.replace(s.find("START"), 5, start);
  return s;
}

TEST(Translate, CyclesThroughTheFourPointsMirroredFromAToC) {
  PlayerWorld w;
  w.Load(PropScene("100", "A"));  // t clamps to 1: every leg takes one tick
  struct Tick {
    const char* at;
    bool mirrored;
  };
  // The flip turns on as the prop leaves A and off as it leaves C, so arriving at A is still
  // unmirrored while B and C are mirrored. The last three entries begin a second lap and check the
  // wrap from D back to A.
  const Tick ticks[] = {{"A", false}, {"B", true}, {"C", true}, {"D", false}, {"A", false}, {"B", true}, {"C", true}};
  for (const Tick& t : ticks) {
    w.Frames(1);
    EXPECT_TRUE(fw::PositionsEqual(w.Object("Prop").position(), w.Object(t.at).position())) << t.at;
    EXPECT_EQ(w.Get<fw::Sprite>("Prop").flipX(), t.mirrored) << t.at;
  }
}

TEST(Translate, EasesInAndStopsWhenStill) {
  PlayerWorld w;
  w.Load(PropScene("5", "A"));
  const fw::Vec3 a = w.Object("A").position();
  // A huge first value lets the first comparison pass whatever the starting distance is.
  float last = 1e9f;
  for (int i = 0; i < 20; ++i) {
    w.Frames(1);
    const float d = fw::Magnitude(w.Object("Prop").position() - a);
    // The strict comparison also fails if the prop stalls, overshoots or turns towards B within
    // the twenty ticks.
    EXPECT_LT(d, last);  // closer every tick, by a shrinking step
    last = d;
  }
  PlayerWorld still;
  still.Load(PropScene("0", "A"));
  still.Frames(10);
  // At speed 0 the prop must keep the position from the scene text, so an exact comparison is
  // right here.
  EXPECT_EQ(still.Object("Prop").position(), fw::Vec3(0.3f, 0.3f, 0.0f));
}

// Solo is none of the four patrol points, so reaching it selects no next leg. Five ticks give the
// prop time to wander off if it did.
TEST(Translate, AStartOffThePointsRestsThere) {
  PlayerWorld w;
  w.Load(PropScene("100", "Solo"));
  w.Frames(5);
  EXPECT_TRUE(fw::PositionsEqual(w.Object("Prop").position(), w.Object("Solo").position()));
  EXPECT_FALSE(w.Get<fw::Sprite>("Prop").flipX());
}

TEST(InstanciadorPlayer, CopiesTheTemplateOnceAtItsOwnPlace) {
  PlayerWorld w;
  w.Load(R"({"scene": "T", "objects": [{"name": "Spawner", "components": [
    {"type": "instanciadorPlayer", "player": "player_menu"}]}]})");
  // Several frames run so that a spawner copying on every frame would leave more than one root.
  w.Frames(5);
  int copies = 0;
  for (auto& root : w.engine.roots()) copies += root->name() == "PlayerMenu" ? 1 : 0;
  EXPECT_EQ(copies, 1);
  // The copy stands at the top of the scene and is not a child of Spawner.
  EXPECT_EQ(w.Object("PlayerMenu").parent(), nullptr);
}

}  // namespace
