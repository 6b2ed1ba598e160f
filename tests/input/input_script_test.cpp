// The --input-script format: parsing, its errors, and playing it back
// through the same path a person's input takes.
#include "framework/input/input_script.h"

#include <gtest/gtest.h>

#include "framework/input/joystick.h"
#include "framework/ui/input_field.h"
#include "input_world.h"

namespace {

using input_testing::InputWorld;

// Feeds script text to the parser, then checks the steps it yields, the lines it refuses and the
// playback. Parsing gives either a script, with steps sorted by time that remember their source
// line, or an empty result with a message in the error string. For playback the script is bound to
// an InputWorld's system and added as an input source; frames then advance its clock, and the
// effects are read from the hit counter, the text field, the joystick and the log.
TEST(InputScript, ParsesEveryKindOfLineInTimeOrder) {
  std::string error;
  auto script = fw::InputScript::Parse(R"({"t": 3.0, "click": "Canvas/Pausa"}

{"t": 4.0, "type": "Ana", "into": "Canvas/ponerNick/Input"}
{"t": 1.5, "key": "Left", "down": true}
{"t": 6.0, "pointer": [640, 360], "down": true}
{"t": 6.0, "pointer": [650, 360]}
)",
                                       "s.jsonl", error);
  ASSERT_TRUE(script) << error;
  const auto& s = script->steps();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].kind, fw::InputScript::Kind::Key);
  EXPECT_EQ(s[0].line, 4);
  EXPECT_TRUE(s[0].down);
  EXPECT_EQ(s[1].path, "Canvas/Pausa");
  EXPECT_EQ(s[2].text, "Ana");
  EXPECT_EQ(s[2].path, "Canvas/ponerNick/Input");
  EXPECT_EQ(s[3].x, 640.0f);
  EXPECT_TRUE(s[3].hasDown);
  EXPECT_FALSE(s[4].hasDown);  // same time: file order kept
}

TEST(InputScript, ABadLineIsRefusedWithItsNumber) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"{\"t\": 1, \"click\": ", "not valid JSON"},
      {"[1, 2]", "JSON object"},
      {"{\"click\": \"Canvas/Pausa\"}", "\"t\""},
      {"{\"t\": -1, \"click\": \"Canvas/Pausa\"}", "0 or more"},
      {"{\"t\": \"soon\", \"click\": \"Canvas/Pausa\"}", "\"t\""},
      {"{\"t\": 1, \"click\": \"\"}", "non-empty"},
      {"{\"t\": 1, \"clik\": \"Canvas/Pausa\"}", "one of"},
      {"{\"t\": 1, \"click\": \"Canvas/Pausa\", \"down\": true}", "unexpected key \"down\""},
      {"{\"t\": 1, \"type\": \"Ana\"}", "\"into\""},
      {"{\"t\": 1, \"key\": \"Left\"}", "\"down\""},
      {"{\"t\": 1, \"key\": \"Q\", \"down\": true}", "unknown key \"Q\""},
      {"{\"t\": 1, \"key\": \"Left\", \"down\": 1}", "true or false"},
      {"{\"t\": 1, \"pointer\": [1], \"down\": true}", "[x, y]"},
      {"{\"t\": 1, \"pointer\": \"here\"}", "[x, y]"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text = std::string("{\"t\": 0.5, \"key\": \"A\", \"down\": true}\n") + c.line + "\n";
    EXPECT_FALSE(fw::InputScript::Parse(text, "bad.jsonl", error)) << c.line;
    EXPECT_NE(error.find("bad.jsonl line 2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(fw::InputScript::Load("/nonexistent/script.jsonl", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(InputScript, PlaysThroughTheInputPathAtItsTimes) {
  InputWorld w;
  std::string error;
  auto script = fw::InputScript::Parse(R"({"t": 0.1, "click": "Canvas/Boton"}
{"t": 0.2, "type": "Ana", "into": "Canvas/Campo"}
{"t": 0.3, "key": "Return", "down": true}
{"t": 0.34, "key": "Return", "down": false}
{"t": 0.5, "key": "Right", "down": true}
{"t": 0.6, "pointer": [150, 580], "down": true}
{"t": 0.7, "pointer": [200, 580]}
{"t": 0.8, "pointer": [200, 580], "down": false}
{"t": 0.9, "click": "Nowhere/Boton"}
)",
                                       "play.jsonl", error);
  ASSERT_TRUE(script) << error;
  script->Bind(w.system);
  w.system.AddSource(&*script);
  auto& field = w.Get<fw::InputField>("Canvas/Campo");
  auto& stick = w.Get<fw::Joystick>("Joystick");

  // Runs whole frames until the script's own clock reaches t. The 1e-6 absorbs rounding in the
  // summed frame times, which could otherwise cost an extra frame, and the cap of 1000 ends the
  // loop if that clock stops.
  auto runTo = [&](double t) {
    for (int i = 0; i < 1000 && script->elapsed() + 1e-6 < t; ++i) w.Frames(1);
  };
  runTo(0.08);
  EXPECT_EQ(w.hits(), 0);
  runTo(0.12);
  EXPECT_EQ(w.hits(), 1);  // the click
  runTo(0.22);
  EXPECT_EQ(field.text(), "Ana");
  EXPECT_TRUE(field.focused());
  runTo(0.36);
  // Boton's action and Campo's submit both call Hit on Counter, so the click at 0.1 and this
  // submit add up to 2.
  EXPECT_EQ(w.hits(), 2);  // Return submitted the field
  // The script's clock keeps running through a pause, so it can resume what it paused.
  w.engine.clock().SetTimeScale(0.0f);
  runTo(0.52);
  EXPECT_TRUE(w.state.KeyHeld("Right"));
  w.engine.clock().SetTimeScale(1.0f);
  runTo(0.72);
  EXPECT_TRUE(stick.held());
  // The pointer went down on the stick's centre at x = 150 and moved to 200, the full 50 px of its
  // handleRange.
  EXPECT_GT(stick.Horizontal(), 0.5f);
  runTo(0.82);
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.Horizontal(), 1.0f);  // free again, it follows the held Right key
  runTo(0.92);
  // A click on a missing button does not stop the script from finishing; the failure goes to the
  // log with its file and line.
  EXPECT_TRUE(script->finished());
  ASSERT_FALSE(w.logLines.empty());
  EXPECT_NE(w.logLines.back().find("play.jsonl line 9: no button at 'Nowhere/Boton'"), std::string::npos)
      << w.logLines.back();
}

}  // namespace
