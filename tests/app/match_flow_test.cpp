// A whole evening with the game, headless, through a person's input path:
// lose a match, save a name to a real leaderboard server, see the table, watch
// the video for a credit and spend it on a restart that continues the score.
#include <gtest/gtest.h>

#include <fstream>

#include "../server/api_fixture.h"
#include "headless_run.h"
#include "tests/support/temp_folder.h"

namespace app::testing {
namespace {

bool Logged(const RunResult& run, const std::string& text) {
  for (auto& line : run.Events("log"))
    if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

TEST(MatchFlow, LoseSaveANameWatchTheVideoAndRestart) {
  server::testing::ApiServer server;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
  const std::vector<std::string> common = {"--scene", "Juego", "--bot", "--bot-skill", "0", "--seed", "2",
                                           "--dt", "0.02", "--leaderboard", url};

  // The same seed and frame time play the same match: find its game over first.
  const auto over = GameOverOf(common, "150", "flow-probe");
  ASSERT_TRUE(over);
  const double g = (*over)["t"].get<double>();
  const int finalScore = (*over)["score"].get<int>();

  const test_support::TempFolder folder;
  const std::filesystem::path script = folder / "flow.jsonl";
  {
    std::ofstream out(script);
    out << R"({"t": )" << ScriptTime(g + 1.0) << R"(, "type": "Ana", "into": "Canvas/ponerNick/Input"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 1.2) << R"(, "click": "Canvas/ponerNick/Guardar"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 5.0) << R"(, "click": "Canvas/GameOver/VerVideo"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 10.0) << R"(, "click": "AdVideo/Skip"})" << "\n"
        << R"({"t": )" << ScriptTime(g + 12.0) << R"(, "click": "Canvas/botonRestart"})" << "\n";
  }
  auto args = common;
  args.insert(args.end(),
              {"--seconds", ScriptTime(g + 14.0), "--input-script", script.string(), "--snapshot-every", "0.5"});
  const RunResult run = RunHeadless(args, "flow");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The name went to the service and the table was fetched and rebuilt.
  EXPECT_TRUE(Logged(run, "Nombre en el display actualizado")) << run.output;
  EXPECT_TRUE(Logged(run, "PLACE: 0 | ID: ")) << run.output;
  auto client = server.Client();
  auto board = server::testing::Json(client.Get("/v1/public/leaderboard"));
  ASSERT_TRUE(board.contains("entries")) << board.dump();
  bool listed = false;
  for (auto& entry : board["entries"])
    if (entry.value("display_name", nlohmann::json()).is_string() && entry["display_name"] == "Ana")
      listed = entry["value"].get<int>() == finalScore;
  EXPECT_TRUE(listed) << board.dump();

  // One credit from the video (the first run's own credit makes two), then one spent on the restart.
  int most = 0;
  for (auto& s : run.Events("snapshot")) most = std::max(most, s["credits"].get<int>());
  EXPECT_EQ(most, 2);
  const auto scenes = run.Events("scene");
  ASSERT_EQ(scenes.size(), 2u) << "the restart loads the match again";
  const auto last = run.Events("snapshot").back();
  EXPECT_EQ(last["credits"], 1);
  EXPECT_EQ(last["score"], finalScore) << "a restart continues the stored score";
}

}  // namespace
}  // namespace app::testing
