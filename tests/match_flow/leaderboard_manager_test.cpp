// The leaderboard manager against the recording fake client: the requests it
// sends, the log line of every handler, and the table rebuild with the real
// row template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_world.h"
#include "framework/ui/input_field.h"
#include "framework/ui/plain_text.h"
#include "match_flow/LeaderboardManager.h"

namespace {

using Op = fw::FakeLeaderboardClient::Operation;

// The window starts inactive so that a test can see it open. The rows' parent at y 415 and the
// spacing of 34 are the numbers the row-stacking checks count on. The manager finds its objects by
// path, so renaming an object here means changing its path too.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "ponerNick", "children": [{"name": "Input", "components": [{"type": "InputField"}]}]},
    {"name": "LeaderBoard", "active": false, "children": [{"name": "Filas", "position": [930, 415]}]}]},
  {"name": "LeaderboardManager", "components": [{"type": "LeaderboardManager",
    "leaderboardWindow": "Canvas/LeaderBoard", "nameInput": "Canvas/ponerNick/Input",
    "rowTemplate": "fila_leaderboard", "rowsParent": "Canvas/LeaderBoard/Filas", "rowSpacing": 34}]}
]})";

// Positions count from 0, as the result delivers them. A name of nullopt stands for a player who
// has none, which is not the same value as an empty string.
fw::LeaderboardEntry Entry(int position, std::optional<std::string> name, std::string id, int value) {
  fw::LeaderboardEntry e;
  e.position = position;
  e.display_name = std::move(name);
  e.player_id = std::move(id);
  e.value = value;
  return e;
}

class Leaderboard : public ::testing::Test {
 protected:
  Leaderboard() : world(KESTRUMBLE_SOURCE_DIR "/assets") {}
  void SetUp() override {
    ASSERT_TRUE(world.Load(kScene));
    // This frame gives the manager its first tick, which sends the login. Every test therefore
    // starts with one recorded call, the login, still unanswered.
    world.Frames(1);
    manager = LeaderboardManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  fw::GameObject& rows() { return world.Get("Canvas/LeaderBoard/Filas"); }
  /// The three label texts of every row, in order.
  std::vector<std::vector<std::string>> Table() {
    // The texts follow the order of the labels in the row template: place, name, value. Rows
    // waiting to be destroyed are not filtered out, so run a frame before reading the table.
    std::vector<std::vector<std::string>> out;
    for (auto& row : rows().children()) {
      std::vector<fw::PlainText*> labels;
      row->CollectComponentsInChildren(labels);
      std::vector<std::string> texts;
      for (auto* l : labels) texts.push_back(l->text());
      out.push_back(texts);
    }
    return out;
  }
  // Sends the request and answers it at once but runs no frame, so a test can deliver several
  // results before the manager's next tick.
  void Fetch(std::vector<fw::LeaderboardEntry> entries) {
    manager->GetLeaderBoard();
    fw::LeaderboardResult result;
    result.entries = std::move(entries);
    ASSERT_TRUE(world.board().CompleteLeaderboard(result));
  }

  flowtest::FlowWorld world;
  // Borrowed from the scene, not owned. It must not be used once the manager's object has been
  // destroyed.
  LeaderboardManager* manager = nullptr;
};

TEST_F(Leaderboard, LogsInOnItsFirstTickWithTheDeviceIdentifier) {
  ASSERT_EQ(world.board().calls().size(), 1u);
  const auto& call = world.board().calls()[0];
  EXPECT_EQ(call.operation, Op::kLogin);
  EXPECT_EQ(call.login.custom_id, "device-under-test");
  EXPECT_TRUE(call.login.create_account);
  EXPECT_TRUE(call.login.get_player_profile);
}

TEST_F(Leaderboard, SendsTheTypedNameTrimmedAndScoresToTheOneStatistic) {
  world.Component<fw::InputField>("Canvas/ponerNick/Input").SetText("  Zoë 名前 ");
  manager->SubmitNameButton();
  // A score of 0 must still go out as a statistic, not be skipped as if there were nothing to
  // send.
  manager->SendLeaderboard(0);
  manager->GetLeaderBoard();
  const auto& calls = world.board().calls();
  // The login from SetUp is call 0, followed by the name, the statistic and the fetch. None has
  // been answered, so sending one does not wait for another's reply.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].operation, Op::kUpdateDisplayName);
  EXPECT_EQ(calls[1].display_name, "Zoë 名前") << "trimmed as the service would store it";
  ASSERT_EQ(calls[2].statistics.size(), 1u);
  EXPECT_EQ(calls[2].statistics[0].name, "KestrumbleScore");
  EXPECT_EQ(calls[2].statistics[0].value, 0);
  EXPECT_EQ(calls[3].leaderboard.statistic, "KestrumbleScore");
  EXPECT_EQ(calls[3].leaderboard.start_position, 0);
  EXPECT_EQ(calls[3].leaderboard.max_count, 10);
}

TEST_F(Leaderboard, EachHandlerWritesItsLine) {
  ASSERT_TRUE(world.board().CompleteLogin({}));
  manager->SendLeaderboard(120);
  ASSERT_TRUE(world.board().CompleteStatistics());
  world.Frames(1);
  EXPECT_TRUE(world.LogHas("Login validado/¡cuenta creada! :)"));
  EXPECT_TRUE(world.LogHas("¡El Leaderboard se ha enviado!"));
  // Neither the login nor the statistics answer may open the window, so its opening further down
  // can only come from the accepted name.
  EXPECT_FALSE(world.Get("Canvas/LeaderBoard").activeSelf());

  world.Component<fw::InputField>("Canvas/ponerNick/Input").SetText("Ana");
  manager->SubmitNameButton();
  ASSERT_TRUE(world.board().CompleteDisplayName());
  world.Frames(1);
  EXPECT_TRUE(world.LogHas("Nombre en el display actualizado"));
  EXPECT_TRUE(world.Get("Canvas/LeaderBoard").activeSelf()) << "an accepted name opens the window";
}

TEST_F(Leaderboard, AnyFailureWritesTheFixedLineThenTheClientsReport) {
  fw::LeaderboardError error;
  error.http_status = 400;
  error.error = "invalid_request";
  error.message = "display name is taken";
  world.Component<fw::InputField>("Canvas/ponerNick/Input").SetText("Ana");
  manager->SubmitNameButton();
  ASSERT_TRUE(world.board().Fail(Op::kUpdateDisplayName, error));
  // Clearing between the failure and the frame makes index 0 the handler's first line. It also
  // requires the handler to write on the next frame, not inside Fail().
  world.logLines.clear();
  world.Frames(1);
  ASSERT_GE(world.logLines.size(), 2u);
  EXPECT_EQ(world.logLines[0], "Error mientras se logueaba/¡creando cuenta! :S");
  // The error went in without an operation, yet the delivered report is expected to name it, so
  // the local copy gets the name only now, for the comparison.
  error.operation = "UpdateDisplayName";
  EXPECT_EQ(world.logLines[1], error.Report());
  EXPECT_FALSE(world.Get("Canvas/LeaderBoard").activeSelf()) << "a refused name does not open the window";
}

TEST_F(Leaderboard, ANameTheServiceWouldRefuseIsNeverSentAndTheLogSaysWhy) {
  // Each pair is a name and a word the log must contain. Two cases hold a character that is not
  // visible, and the 26 letters are one more than the limit of 25.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty"}, {"   ", "empty"}, {"\u3164", "zero-width"}, {std::string(26, 'a'), "longer than 25"},
      {"a\u202e", "bidirectional"}};
  for (const auto& [name, why] : cases) {
    world.logLines.clear();
    world.Component<fw::InputField>("Canvas/ponerNick/Input").SetText(name);
    manager->SubmitNameButton();
    // The world is shared by all the cases, so the count must stay at 1 through the whole loop.
    EXPECT_EQ(world.board().calls().size(), 1u) << name << ": only the login went out";
    ASSERT_FALSE(world.logLines.empty()) << name;
    EXPECT_NE(world.logLines.back().find(why), std::string::npos) << world.logLines.back();
  }
}

TEST_F(Leaderboard, AFetchBuildsOneRowPerEntryInTheServicesOrder) {
  Fetch({Entry(0, "Ana", "p-ana", 900), Entry(1, std::nullopt, "p-anon", 500), Entry(2, "Миша", "p-misha", 25)});
  world.Frames(1);
  const std::vector<std::vector<std::string>> expected = {
      {"1", "Ana", "900"}, {"2", "", "500"}, {"3", "Миша", "25"}};
  // The table shows the place plus one, so position 0 reads "1", while the log keeps the 0. A
  // missing name leaves its label empty and the row stays.
  EXPECT_EQ(Table(), expected);
  EXPECT_TRUE(world.LogHas("PLACE: 0 | ID: p-ana | VALUE: 900")) << "the place as returned, and the id, not the name";
  EXPECT_TRUE(world.LogHas("PLACE: 1 | ID: p-anon | VALUE: 500"));
  // Rows stack downwards, one spacing apart, from the parent's own place.
  const auto& children = rows().children();
  // A larger y is lower on the canvas: the first row lies at 415 and the second at 415 + 34 = 449.
  EXPECT_FLOAT_EQ(children[1]->position().y - children[0]->position().y, 34.0f);
  EXPECT_FLOAT_EQ(children[0]->position().y, 415.0f);
}

TEST_F(Leaderboard, RowsOfAnEarlierFetchAreReplaced) {
  Fetch({Entry(0, "Ana", "p-ana", 900), Entry(1, "Bo", "p-bo", 800)});
  world.Frames(1);
  // Two fetches answered in the same frame, as the name-saving routine may see.
  Fetch({Entry(0, "Cy", "p-cy", 950)});
  // Both results arrive before a frame runs. Only the second may be left, giving two rows, not
  // three, and none from the first fetch of the test.
  Fetch({Entry(0, "Cy", "p-cy", 950), Entry(1, "Ana", "p-ana", 900)});
  world.Frames(1);
  const std::vector<std::vector<std::string>> expected = {{"1", "Cy", "950"}, {"2", "Ana", "900"}};
  EXPECT_EQ(Table(), expected);

  // An empty result is still a success, so it clears the table; a failure does not.
  Fetch({});
  world.Frames(1);
  EXPECT_TRUE(rows().children().empty());
}

TEST_F(Leaderboard, AFailedFetchLeavesTheRowsInPlace) {
  Fetch({Entry(0, "Ana", "p-ana", 900)});
  world.Frames(1);
  manager->GetLeaderBoard();
  ASSERT_TRUE(world.board().Fail(Op::kGetLeaderboard, {}));
  world.Frames(1);
  EXPECT_EQ(Table().size(), 1u);
}

TEST_F(Leaderboard, AResultForAManagerThatIsGoneIsDropped) {
  manager->GetLeaderBoard();
  // The rows' parent hangs under Canvas, not under the manager, so it outlives this and can be
  // checked at the end.
  world.engine.Destroy(world.Get("LeaderboardManager"));
  world.Frames(1);
  fw::LeaderboardResult result;
  result.entries = {Entry(0, "Ana", "p-ana", 900)};
  // The client still holds both requests and accepts their answers, so it is the delivery to the
  // destroyed manager that must come to nothing.
  ASSERT_TRUE(world.board().CompleteLeaderboard(result));
  ASSERT_TRUE(world.board().CompleteLogin({}));
  world.Frames(1);
  EXPECT_TRUE(rows().children().empty());
  EXPECT_FALSE(world.LogHas("Login validado/¡cuenta creada! :)"));
}

}  // namespace
