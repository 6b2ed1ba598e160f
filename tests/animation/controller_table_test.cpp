// Reading state tables: what a table may say, what it may not, tween timing,
// and the library that reads each table once and survives bad ones.
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "framework/animation/animation_controller.h"

namespace fw {
namespace {

using testing::AnimationWorld;
using testing::TempAssets;

// Checks state tables in two steps: as text handed straight to AnimationController::ParseText,
// then as files that a library looks up by name. The parsing half is table-driven, with one suite
// of faulty texts matched against error messages and one of tween texts sampled at a chosen time.
// The library half writes files into a TempAssets folder, builds an AnimationWorld on it, and
// calls Find or runs frames. A refusal there shows as a null pointer plus a log line, so those
// tests count log lines as well as checking pointers.
struct BadTable {
  const char* what;
  const char* text;
  const char* message;  // a part of the error that names the fault
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadTable. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BadTable& c, std::ostream* os) {
  *os << c.what;
}

class RefusedTable : public ::testing::TestWithParam<BadTable> {};

TEST_P(RefusedTable, IsRefusedWithAMessageNamingTheFault) {
  std::string error;
  // A refusal is a null result with the reason left in error. Both checks are non-fatal, so a text
  // wrongly accepted still reports what error held.
  EXPECT_EQ(AnimationController::ParseText(GetParam().text, error), nullptr);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each row spoils one thing in an otherwise plain table, so the message can be tied to that fault.
// NotJson, for instance, lacks just its last brace. Rules are counted from 1 in messages: the
// first entry of "flags" is "flags rule 1". The lambda makes "what" the test's name, so it must be
// unique here and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Tables, RefusedTable,
    ::testing::Values(BadTable{"NotJson", R"({"initial": "a", "states": {"a": {}})", "not valid JSON"},
                      BadTable{"NoStates", R"({"initial": "a", "states": {}})", "needs \"states\""},
                      BadTable{"NoInitial", R"({"states": {"a": {}}})", "needs \"initial\""},
                      BadTable{"UnknownInitial", R"({"initial": "b", "states": {"a": {}}})", "no state named \"b\""},
                      BadTable{"TypoInState", R"({"initial": "a", "states": {"a": {"imgae": "x.svg"}}})",
                               "state \"a\": unknown key \"imgae\""},
                      BadTable{"BadTint", R"({"initial": "a", "states": {"a": {"tint": "red"}}})", "\"tint\" must be"},
                      BadTable{"ScaleNotAPair", R"({"initial": "a", "states": {"a": {"scale": 2}}})",
                               "\"scale\" must be two numbers"},
                      BadTable{"ZeroTween", R"({"initial": "a", "states": {"a": {"tween":
                    {"property": "scale", "to": [2, 2], "duration": 0}}}})",
                               "\"duration\" must be above 0"},
                      BadTable{"UnknownProperty", R"({"initial": "a", "states": {"a": {"tween":
                    {"property": "spin", "to": [1, 1], "duration": 1}}}})",
                               "\"property\" must be one of"},
                      BadTable{"AlphaPair", R"({"initial": "a", "states": {"a": {"tween":
                    {"property": "alpha", "to": [1, 1], "duration": 1}}}})",
                               "\"to\" must be a number"},
                      BadTable{"FlagToNowhere",
                               R"({"initial": "a", "states": {"a": {}}, "flags": [{"flag": "f", "state": "z"}]})",
                               "flags rule 1: no state named \"z\""},
                      BadTable{"TriggerWithoutDuration",
                               R"({"initial": "a", "states": {"a": {}}, "triggers": [{"trigger": "t", "state": "a"}]})",
                               "triggers rule 1: needs \"duration\""},
                      BadTable{"NegativeTrigger", R"({"initial": "a", "states": {"a": {}},
                    "triggers": [{"trigger": "t", "state": "a", "duration": -1}]})",
                               "\"duration\" must be above 0"},
                      BadTable{"RuleWithoutName", R"({"initial": "a", "states": {"a": {}}, "flags": [{"state": "a"}]})",
                               "needs \"flag\""}),
    [](const auto& info) { return std::string(info.param.what); });

// The tween is the text of one JSON object, seconds is the time since the tween began, and
// progress is how far it has gone from its start value (0) to its end value (1).
struct TweenCase {
  const char* what;
  const char* tween;
  float seconds;
  float progress;
};
void PrintTo(const TweenCase& c, std::ostream* os) {
  *os << c.what;
}

class TweenTiming : public ::testing::TestWithParam<TweenCase> {};

TEST_P(TweenTiming, Progress) {
  std::string error;
  // The text before the tween opens three objects (table, states, state "a"), which the "}}}"
  // after it closes.
  auto table = AnimationController::ParseText(
      std::string(R"({"initial": "a", "states": {"a": {"tween": )") + GetParam().tween + "}}}", error);
  // Fatal, because the next line goes through the pointer.
  ASSERT_NE(table, nullptr) << error;
  // A tween written as a single object, not a list, still lands in the state's list of tweens. The
  // tolerance absorbs float rounding in the wrapped times.
  EXPECT_NEAR(table->states()[0].tweens[0].Progress(GetParam().seconds), GetParam().progress, 1e-5f);
}

// A macro, since joining adjacent literals gives the const char* in TweenCase text that lives for
// the whole run. The extra part must be a string literal, and when not empty must start with a
// comma.
#define TWEEN(extra) R"({"property": "scale", "to": [2, 2], "duration": 0.5)" extra "}"
// One pass takes 0.5 s, so 0.25 s is 0.5. Repeating, 0.6 s is 1.2 passes and wraps to 0.2; with
// count 2 it stops at 1.0 s and holds 1. A pingpong cycle is out and back, 1 s: 0.75 s is halfway
// home, 1.1 s is 0.1 s into the second cycle, and count 1 ends at the start value. Sine at a
// quarter gives (1 - cos(pi/4)) / 2 = 0.1464466; out at a half gives 1 - 0.5 * 0.5 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Tweens, TweenTiming,
    ::testing::Values(TweenCase{"OnceHalfway", TWEEN(""), 0.25f, 0.5f},
                      TweenCase{"OnceHoldsItsEnd", TWEEN(""), 3.0f, 1.0f},
                      TweenCase{"RepeatWraps", TWEEN(R"(, "loop": "repeat")"), 0.6f, 0.2f},
                      TweenCase{"RepeatCountHoldsEnd", TWEEN(R"(, "loop": "repeat", "count": 2)"), 1.2f, 1.0f},
                      TweenCase{"PingPongComesBack", TWEEN(R"(, "loop": "pingpong")"), 0.75f, 0.5f},
                      TweenCase{"PingPongSecondCycle", TWEEN(R"(, "loop": "pingpong")"), 1.1f, 0.2f},
                      TweenCase{"PingPongCountRestsAtStart", TWEEN(R"(, "loop": "pingpong", "count": 1)"), 1.25f, 0.0f},
                      TweenCase{"SineEasesIn", TWEEN(R"(, "ease": "sine")"), 0.125f, 0.1464466f},
                      TweenCase{"OutIsFastFirst", TWEEN(R"(, "ease": "out")"), 0.25f, 0.75f}),
    [](const auto& info) { return std::string(info.param.what); });
#undef TWEEN

// Scale and alpha tweens multiply the state's own value, while offset tweens add to it. At 1 s the
// scale is 2 * 1.5 = 3 by 1 * 3 = 3, and the offset is 0.1 + 0 by 0 + 0.2.
TEST(AnimationController, StacksTweensOnTheStatesOwnValues) {
  std::string error;
  auto table = AnimationController::ParseText(R"({"initial": "a", "states": {"a": {
      "scale": [2, 1], "offset": [0.1, 0], "tint": "#ffffff80",
      "tween": [{"property": "scale", "from": [1, 1], "to": [1.5, 3], "duration": 1},
                {"property": "offset", "from": [0, 0], "to": [0, 0.2], "duration": 1},
                {"property": "alpha", "from": 1, "to": 0, "duration": 1}]}}})",
                                              error);
  ASSERT_NE(table, nullptr) << error;
  AnimationEffect e;
  table->Evaluate(0, 1.0f, e);
  EXPECT_FLOAT_EQ(e.scaleX, 3.0f);
  EXPECT_FLOAT_EQ(e.scaleY, 3.0f);
  EXPECT_FLOAT_EQ(e.offsetX, 0.1f);
  EXPECT_FLOAT_EQ(e.offsetY, 0.2f);
  EXPECT_EQ(e.tint.a, 0);
  // The same effect is passed again, so this call must replace what the last one left: alpha goes
  // from 0 back up to 128 * 0.5 = 64.
  table->Evaluate(0, 0.5f, e);
  EXPECT_EQ(e.tint.a, 64) << "half of the state's own 0x80";
}

TEST(AnimationLibrary, ReadsEachControllerOnceAndLogsABrokenOneOnce) {
  TempAssets assets;
  assets.Write("good", R"({"initial": "a", "states": {"a": {"image": "one.svg"}}})");
  // Well-formed JSON with a number where a file name belongs, so the table is refused for its
  // content and not its syntax.
  assets.Write("broken", R"({"initial": "a", "states": {"a": {"image": 3}}})");
  AnimationWorld world(assets.dir());

  const AnimationController* good = world.library.Find("good");
  ASSERT_NE(good, nullptr);
  // The file changes after the first Find. A second read would show "two.svg", so the old pointer
  // and "one.svg" together prove the cache is used.
  assets.Write("good", R"({"initial": "a", "states": {"a": {"image": "two.svg"}}})");
  EXPECT_EQ(world.library.Find("good"), good) << "read once, from the cache after";
  EXPECT_EQ(good->states()[0].image, "one.svg");

  // Failures must be remembered too: ten failed lookups that each logged would leave ten lines
  // instead of two.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(world.library.Find("broken"), nullptr);
    EXPECT_EQ(world.library.Find("missing"), nullptr);
  }
  // Two lines in total, one of them for "missing", means the name "broken" and the reason it was
  // refused share the other.
  EXPECT_EQ(world.logLines.size(), 2u);
  EXPECT_EQ(world.CountLines("\"broken\" not loaded"), 1);
  EXPECT_EQ(world.CountLines("state \"a\": \"image\" must be a file name"), 1);
  EXPECT_EQ(world.CountLines("\"missing\" not loaded (cannot read"), 1);
  EXPECT_EQ(world.library.Find(""), nullptr);
  EXPECT_EQ(world.logLines.size(), 2u) << "an animator that names no controller is not a fault";
}

TEST(AnimationLibrary, RefusesNamesThatWouldLeaveItsFolder) {
  TempAssets assets;
  // The table itself is valid, so a null for "../secret" can't be put down to bad content.
  std::ofstream(assets.dir() / "secret.json") << R"({"initial": "a", "states": {"a": {}}})";
  AnimationWorld world(assets.dir());
  for (const char* name : {"../secret", "/etc/passwd", "a/b", "..", "name with space"}) {
    EXPECT_EQ(world.library.Find(name), nullptr) << name;
    // The expected reason is the name, not a file that cannot be read. The closing quote in the
    // pattern keeps ".." from also matching the line for "../secret".
    EXPECT_EQ(world.CountLines(std::string("\"") + name + "\" not loaded (not a controller name"), 1) << name;
  }
}

TEST(AnimationLibrary, AddFromTextKeepsTablesAlreadyHandedOut) {
  TempAssets assets;
  assets.Write("lamp", R"({"initial": "a", "states": {"a": {}}})");
  AnimationWorld world(assets.dir());
  std::string error;
  EXPECT_TRUE(world.library.AddFromText("extra", R"({"initial": "b", "states": {"b": {}}})", &error)) << error;
  ASSERT_NE(world.library.Find("extra"), nullptr);
  // Looked up before the next call on purpose: the case at stake is a table that someone already
  // holds a pointer to. Replacing it could leave that pointer dangling, so the name is refused and
  // the old table stays.
  const AnimationController* lamp = world.library.Find("lamp");
  EXPECT_FALSE(world.library.AddFromText("lamp", R"({"initial": "c", "states": {"c": {}}})", &error));
  EXPECT_EQ(world.library.Find("lamp"), lamp);
  EXPECT_FALSE(world.library.AddFromText("bad", "{", &error));
  // Compares the whole string, so text left over from the refused call before it would fail here.
  EXPECT_EQ(error, "not valid JSON");
}

TEST(AnimationLibrary, AnAnimatorWithABrokenControllerShowsThePlainSpriteAndLogsOnce) {
  TempAssets assets;
  assets.Write("broken", "{ this is not json");
  AnimationWorld world(assets.dir());
  // Two objects share the broken controller, so the single log line expected below covers both of
  // them as well as all the frames.
  world.Load(R"([{"name": "a", "components": [{"type": "Animator", "controller": "broken"}]},
                 {"name": "b", "components": [{"type": "Animator", "controller": "broken"}]}])");
  // A trigger set on an animator that has no table must do nothing visible: the effect still
  // equals a default one 30 frames later.
  world.AnimatorOf("a").SetTrigger("damage");
  world.Frames(30);
  EXPECT_EQ(world.AnimatorOf("a").effect(), AnimationEffect{});
  EXPECT_EQ(world.AnimatorOf("b").effect(), AnimationEffect{});
  EXPECT_EQ(world.CountLines("Animation controller \"broken\""), 1);
}

}  // namespace
}  // namespace fw
