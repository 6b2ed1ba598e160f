// The command line: what it accepts and the one-line refusals.
#include <gtest/gtest.h>

#include "app/options.h"

namespace app {
namespace {

TEST(Options, ReadsTheHeadlessContract) {
  std::string error;
  auto o = ParseOptions({"--headless", "--scene", "Juego", "--seconds", "60", "--dt", "0.02", "--seed", "7", "--bot",
                         "--bot-skill", "0.5", "--language", "ru", "--data-dir", "/tmp/x", "--offline", "--leaderboard",
                         "http://127.0.0.1:8080", "--trace", "t.jsonl", "--snapshot-every", "5"},
                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Juego");
  // The options read through * may be absent, so the assertion on the parse result has to come
  // first and the values have to be on the command line above.
  EXPECT_EQ(*o->seconds, 60.0);
  EXPECT_EQ(o->dt, 0.02);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_TRUE(o->bot);
  EXPECT_FLOAT_EQ(o->botSkill, 0.5f);
  EXPECT_EQ(*o->language, "ru");
  EXPECT_TRUE(o->offline);
  EXPECT_EQ(o->leaderboard, "http://127.0.0.1:8080");
  // Accepted here beside --headless and --trace; the refusal test below shows that
  // --snapshot-every on its own is an error.
  EXPECT_EQ(*o->snapshotEvery, 5.0);
}

TEST(Options, HelpAndVersionAreFlags) {
  std::string error;
  auto o = ParseOptions({"--headless", "--version"}, error);
  // No scene is given, and the parse still succeeds.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->version);
  EXPECT_FALSE(o->help);
  o = ParseOptions({"-h"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->help);
}

TEST(Options, PlayAheadIsAWindowRunsUndrawnStart) {
  std::string error;
  const auto o = ParseOptions({"--scene", "Juego", "--bot", "--play-ahead", "360", "--seconds", "370"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->playAhead, 360.0);
  // Without the option playAhead stays empty, so a caller can tell "not asked for" from a number
  // of seconds.
  EXPECT_FALSE(ParseOptions({"--scene", "Juego"}, error)->playAhead);
}

TEST(Options, RefusesBadArgumentsWithOneMessage) {
  // The rows cover missing values, numbers out of range or not numbers at all, an unknown option,
  // and options that exclude or need one another. For example, --dt 0.0005 is positive yet refused
  // as too short, and --play-ahead 360, accepted above for a window run, is refused once
  // --headless joins it.
  const std::vector<std::vector<std::string>> bad = {
      {"--seconds"},           {"--seconds", "-1"},        {"--seconds", "abc"}, {"--frames", "0"},
      {"--dt", "0"},           {"--dt", "0.0005"},         {"--dt", "nan"},      {"--seed", "-3"},
      {"--bot-skill", "2"},
      {"--leaderboard", "ftp://x"}, {"--what"},            {"--seconds", "1", "--frames", "2"},
      {"--screenshot", "a.png"},    {"--snapshot-every", "1"}, {"--play-ahead", "0"},
      {"--play-ahead", "360", "--headless"}, {"--play-ahead", "5", "--replay", "a.krp"},
      {"--watch"},             {"--watch", "00ff", "--headless"}, {"--watch", "00ff", "--replay", "a.krp"}};
  for (const auto& args : bad) {
    // A new string for each row, so a message left by an earlier refusal cannot satisfy the check
    // that this one explained itself.
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error)) << args.front();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

}  // namespace
}  // namespace app
