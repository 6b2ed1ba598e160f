// Replays through the real executable: a recorded run played back with
// --replay writes the very same trace, byte for byte (but for the ids the
// leaderboard service hands out), whatever the run went through (typing, buttons, the ad video that suspends the scene, a restart
// that continues the score); a replay of another simulation is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/replay/replay_reader.h"
#include "framework/replay/replay_writer.h"
#include "tests/app/headless_run.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using app::testing::GameOverOf;
using app::testing::RunHeadless;
using app::testing::RunResult;
using app::testing::ScriptTime;

struct Recorded {
  RunResult run;
  std::filesystem::path replay;
};

/// Records the run into `folder`.
Recorded Record(std::vector<std::string> args, const std::string& name, const test_support::TempFolder& folder) {
  Recorded r;
  r.replay = folder / (name + ".krp");
  // The arguments came by value, so these flags go onto Record's own copy. The snapshot interval
  // has to equal the one in Play, because the two traces are compared byte for byte.
  args.insert(args.end(), {"--record", r.replay.string(), "--snapshot-every", "0.5"});
  r.run = RunHeadless(args, name);
  return r;
}

// Passes no scene, seed or frame time: a playback has only the recording to take them from. The
// exit code is left to the caller, since some tests expect a refusal.
RunResult Play(const std::filesystem::path& replay, const std::string& name) {
  return RunHeadless({"--replay", replay.string(), "--snapshot-every", "0.5"}, name + "-play");
}

// The leaderboard's answers are the service's, not the simulation's: a
// playback runs against a private board in memory, which gives the player an
// id of its own. The table lines name that id; everything else is the same.
std::string WithBoardIdsMasked(std::string trace) {
  // An id runs from the mark to the next space, so in "| ID: 42 | 900" only the 42 is replaced. A
  // mark with no space after it stays as it is. Each search starts one character past the last
  // mark, so the loop moves on and ends.
  const std::string mark = "| ID: ";
  for (std::size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1)) {
    const std::size_t from = at + mark.size();
    const std::size_t to = trace.find(' ', from);
    if (to != std::string::npos) trace.replace(from, to - from, "<id>");
  }
  return trace;
}

void ExpectSameTrace(const RunResult& recorded, const RunResult& played) {
  // A failed ASSERT leaves this helper only; the calling test goes on with its next statement.
  ASSERT_EQ(played.exitCode, 0) << played.output;
  ASSERT_FALSE(recorded.traceText.empty());
  EXPECT_EQ(recorded.traceText.size(), played.traceText.size());
  // EXPECT_TRUE on the comparison, as EXPECT_EQ would print both whole traces on a mismatch.
  EXPECT_TRUE(WithBoardIdsMasked(recorded.traceText) == WithBoardIdsMasked(played.traceText))
      << "the playback's trace differs from the recorded run's";
}

TEST(Replay, ABotMatchPlaysBackToTheSameTrace) {
  // Strings, because they go straight onto the command line. The first step is 1/60 with enough
  // digits to read back as the same double: 90 seconds are 5400 such frames, or 4500 at 0.02.
  const struct {
    const char* seed;
    const char* dt;
  } cases[] = {{"7", "0.016666666666666666"}, {"42", "0.02"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("seed ") + c.seed + " dt " + c.dt);
    const test_support::TempFolder folder;
    const Recorded rec = Record({"--scene", "Juego", "--bot", "--seed", c.seed, "--dt", c.dt, "--seconds", "90"},
                                std::string("bot") + c.seed, folder);
    ASSERT_EQ(rec.run.exitCode, 0) << rec.run.output;
    ExpectSameTrace(rec.run, Play(rec.replay, std::string("bot") + c.seed));
  }
}

TEST(Replay, TypingButtonsTheVideoAndARestartPlayBackToTheSameTrace) {
  const std::vector<std::string> common = {"--scene", "Juego", "--bot", "--bot-skill", "0", "--seed", "2", "--dt",
                                           "0.02"};
  // A probe run finds when this seed's match ends. The recorded run starts from the same arguments
  // and gets no scripted input before that moment, so its game over falls at the same time g.
  const auto over = GameOverOf(common, "150", "replay-probe");
  ASSERT_TRUE(over);
  const double g = (*over)["t"].get<double>();

  const test_support::TempFolder folder;
  const std::filesystem::path script = folder / "script.jsonl";
  {
    // The inner scope closes the stream, so the whole script is written out before the game opens
    // it.
    std::ofstream out(script);
    // The steps follow the screens: name typed and saved, video opened and skipped, restart, then
    // a pointer drag, the pause button and the P key in the second match. With g at 60, the
    // restart comes at 72 and the P key at 77.5.
    out << R"({"t": )" << ScriptTime(g + 1.0) << R"(, "type": "Ana", "into": "Canvas/ponerNick/Input"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 1.2) << R"(, "click": "Canvas/ponerNick/Guardar"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 5.0) << R"(, "click": "Canvas/GameOver/VerVideo"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 10.0) << R"(, "click": "AdVideo/Skip"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 12.0) << R"(, "click": "Canvas/botonRestart"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 13.0) << R"(, "pointer": [640, 600], "down": true})" << "\n"
        << R"({"t": )" << ScriptTime(g + 14.0) << R"(, "pointer": [300, 600]})" << "\n"
        << R"({"t": )" << ScriptTime(g + 15.0) << R"(, "pointer": [300, 600], "down": false})" << "\n"
        << R"({"t": )" << ScriptTime(g + 16.0) << R"(, "click": "Canvas/Pausa"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 17.5) << R"(, "key": "P", "down": true})" << "\n"
        << R"({"t": )" << ScriptTime(g + 17.6) << R"(, "key": "P", "down": false})" << "\n";
  }
  auto args = common;
  args.insert(args.end(), {"--seconds", ScriptTime(g + 30.0), "--input-script", script.string()});
  const Recorded rec = Record(args, "flow", folder);
  ASSERT_EQ(rec.run.exitCode, 0) << rec.run.output;
  ASSERT_EQ(rec.run.Events("scene").size(), 2u) << "the restart loads the match again";

  const auto read = fw::ReadReplayFile(rec.replay);
  ASSERT_TRUE(read.replay && read.replay->complete) << read.error;
  int matches = 0;
  for (const auto& r : read.replay->records) matches += r.kind == fw::ReplayRecord::Kind::Match ? 1 : 0;
  EXPECT_EQ(matches, 2) << "each match records the random state it began with";

  ExpectSameTrace(rec.run, Play(rec.replay, "flow"));
}

TEST(Replay, ARunFromTheMenuIsRecordedFromItsFirstMatch) {
  const test_support::TempFolder folder;
  const std::filesystem::path script = folder / "menu.jsonl";
  {
    std::ofstream out(script);
    out << R"({"t": 1.0, "click": "MenuCanvas/Jugar"})" << "\n";
  }
  const Recorded rec = Record({"--scene", "Menu", "--bot", "--seed", "5", "--seconds", "40", "--input-script",
                               script.string()},
                              "menu", folder);
  ASSERT_EQ(rec.run.exitCode, 0) << rec.run.output;
  const RunResult played = Play(rec.replay, "menu");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  // The playback begins where the match did: the recorded trace from its scene line on.
  const std::size_t from = rec.run.traceText.find("{\"ev\":\"scene\",", 1);
  // The search starts at offset 1 to pass over a scene line at the very start of the trace, which
  // is the menu's own.
  ASSERT_NE(from, std::string::npos) << "the menu never started a match";
  EXPECT_TRUE(rec.run.traceText.substr(from) == played.traceText);
}

TEST(Replay, AReplayOfAnotherSimulationOrNoReplayAtAllIsRefused) {
  const test_support::TempFolder folder;
  const Recorded rec = Record({"--scene", "Juego", "--bot", "--seed", "3", "--seconds", "5"}, "forged", folder);
  ASSERT_EQ(rec.run.exitCode, 0) << rec.run.output;
  auto read = fw::ReadReplayFile(rec.replay);
  ASSERT_TRUE(read.replay) << read.error;
  fw::ReplayHeader header = read.replay->header;
  // Changes one character whatever it was: a 0 becomes 1 and anything else becomes 0, so the
  // digest can't stay the same by chance.
  header.simulation[0] = header.simulation[0] == '0' ? '1' : '0';
  std::string error;
  {
    // Writes over the recording that was just read, which works because its records are already in
    // memory. The writer is gone at the end of the block, before the playback opens the file.
    auto w = fw::ReplayWriter::Create(rec.replay, header, error);
    ASSERT_TRUE(w) << error;
    for (const auto& r : read.replay->records) {
      // One Frame record stands for count equal frames, while the writer takes them singly: a
      // count of 3 turns into three Frame calls.
      if (r.kind == fw::ReplayRecord::Kind::Frame)
        for (std::uint64_t i = 0; i < r.count; ++i) w->Frame(r.dt);
      else
        w->Record(r);
    }
  }
  const RunResult forged = Play(rec.replay, "forged");
  EXPECT_EQ(forged.exitCode, 1);
  EXPECT_NE(forged.output.find("another version of the game"), std::string::npos) << forged.output;
  EXPECT_TRUE(forged.trace.empty());

  test_support::WriteFile(rec.replay, "not a replay");
  const RunResult junk = Play(rec.replay, "junk");
  EXPECT_EQ(junk.exitCode, 1);
  EXPECT_NE(junk.output.find("not a replay of this game"), std::string::npos) << junk.output;
}

}  // namespace
