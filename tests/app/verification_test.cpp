// Scores verified by their replay, end to end: the game's headless run posts
// its score with its replay to a server that plays it again with the same
// simulation; tampered uploads are refused with their reason and nothing of
// them is stored.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/replay_verifier.h"
#include "framework/replay/replay_reader.h"
#include "framework/replay/replay_writer.h"
#include "app/leaderboard_embedded_transport.h"
#include "framework/services/leaderboard_http_transport.h"
#include "tests/app/headless_run.h"
#include "tests/server/api_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using app::testing::RunHeadless;
using app::testing::RunResult;
using app::testing::ShellQuote;
using server::testing::ApiServer;
using server::testing::Json;

// Built from the iterator range, so zero bytes in a replay are kept and the length is right for an
// HTTP body.
std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Makes an altered upload from a good recording. The header is passed apart from the records, so a
// test can forge one and keep the other. The change works on a copy, so the same replay can serve
// for the next case.
std::vector<std::uint8_t> Rewrite(const fw::Replay& replay, const fw::ReplayHeader& header,
                                  const std::function<void(std::vector<fw::ReplayRecord>&)>& change) {
  std::vector<fw::ReplayRecord> records = replay.records;
  change(records);
  std::string error;
  // No path is given: the recording is taken from Snapshot below rather than from a file.
  auto w = fw::ReplayWriter::Create({}, header, error);
  for (const auto& r : records) {
    if (r.kind == fw::ReplayRecord::Kind::Frame)
      for (std::uint64_t i = 0; i < r.count; ++i) w->Frame(r.dt);
    else
      w->Record(r);
  }
  // End goes before Snapshot, so that the bytes hold a finished recording.
  w->End();
  return w->Snapshot();
}

// Returns the highest value among the first ten rows, whoever holds it, or -1 when the board has
// no entries, which keeps an empty board apart from a score of 0.
int BoardValue(httplib::Client& c, const std::string& ticket) {
  auto r = c.Get("/v1/leaderboard?statistic=KestrumbleScore&start=0&max=10",
                 httplib::Headers{{"Authorization", "Bearer " + ticket}});
  int best = -1;
  if (!r || r->status != 200) ADD_FAILURE() << "the board did not answer: " << (r ? r->body : "no answer");
  const nlohmann::json board = Json(r);
  for (const auto& e : board["entries"]) best = std::max(best, e["value"].get<int>());
  return best;
}

TEST(Verification, ABotRunIsStoredAndEveryTamperedUploadIsRefusedWithItsReason) {
  // Declared before the server, which gets only a pointer to it: locals are destroyed in reverse
  // order, so the verifier outlives the server.
  app::GameReplayVerifier verifier(KESTRUMBLE_SOURCE_DIR "/assets");
  ApiServer server(ApiServer::Defaults(), &verifier);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
  const test_support::TempFolder folder;
  const std::filesystem::path file = folder / "verify.krp";
  // A bot that never moves loses early: its score goes out at the game over.
  const RunResult run = RunHeadless({"--scene", "Juego", "--bot", "--bot-skill", "0.5", "--seed", "3", "--dt",
                                     "0.02", "--seconds", "110", "--leaderboard", url, "--record", file.string()},
                                    "verify");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto overs = run.Events("gameover");
  ASSERT_EQ(overs.size(), 1u) << run.output;
  const int score = overs[0]["score"].get<int>();
  ASSERT_GT(score, 0) << "a run that scores nothing proves little";
  // The server refuses an oversized upload before reading all of it; the
  // client's write then fails with EPIPE, which must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  auto c = server.Client();
  // The referee is a second player with an account of its own. The uploads below go out under this
  // ticket, so an accepted one would count for the referee and not for the player of the run.
  const std::string ticket = Json(c.Post("/v1/login/custom", R"({"custom_id":"referee","create_account":true})",
                                         "application/json"))["session_ticket"];
  EXPECT_EQ(BoardValue(c, ticket), score) << "the honest run is on the board\n" << run.output;

  const auto read = fw::ReadReplayFile(file);
  ASSERT_TRUE(read.replay && read.replay->complete) << read.error;
  const fw::Replay& replay = *read.replay;
  const std::vector<std::uint8_t> honest = test_support::ReadBytes(file);

  fw::ReplayHeader forgedHeader = replay.header;
  forgedHeader.simulation = "0000000000000000-0000000000000000";
  fw::ReplayHeader startedHigh = replay.header;
  // Alters an entry the recording already has and adds none, so this case needs _score among the
  // saved preferences.
  for (auto& [key, value] : startedHigh.prefs)
    if (key == "_score") value = 5000;
  const auto paused = Rewrite(replay, replay.header, [](std::vector<fw::ReplayRecord>& records) {
    // One input more: the pause button, pressed in the second frame and never released.
    fw::ReplayRecord click = fw::ReplayRecord::Of(fw::ReplayRecord::Kind::Input);
    click.input = fw::InputEvent{fw::InputEvent::Kind::Click, 0, 0, 0, "Canvas/Pausa"};
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].kind == fw::ReplayRecord::Kind::Frame) {
        fw::ReplayRecord one = records[i];
        one.count = 1;
        records[i].count -= 1;
        records.insert(records.begin() + static_cast<long>(i) + (records[i].count > 0 ? 1 : 0), {one, click});
        if (records[i].count == 0) records.erase(records.begin() + static_cast<long>(i));
        break;
      }
  });
  // Three events for one key with no frame between them: Left goes down, up and down again at
  // once. In a recording that begins with a match record and 5 frames, they land between those 5
  // frames and whatever came next.
  const auto doubled = Rewrite(replay, replay.header, [](std::vector<fw::ReplayRecord>& records) {
    fw::ReplayRecord down = fw::ReplayRecord::Of(fw::ReplayRecord::Kind::Input);
    down.input = fw::InputEvent{fw::InputEvent::Kind::KeyDown, 0, 0, 0, "Left"};
    fw::ReplayRecord up = down;
    up.input.kind = fw::InputEvent::Kind::KeyUp;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].kind == fw::ReplayRecord::Kind::Frame) {
        records.insert(records.begin() + static_cast<long>(i) + 1, {down, up, down});
        break;
      }
  });
  // Only the first case claims a wrong score; the others send the true one, so their refusal has
  // to come from the upload itself. With the pause added, the recorded frames run out before the
  // match reaches a game over. The oversized body is 1,048,576 + 10 filler bytes and gets 413 in
  // place of 422.
  const struct {
    const char* name;
    std::string body;
    int value;
    int status;
    const char* reason;
  } cases[] = {
      {"the score raised by one", Bytes(honest), score + 1, 422, "mismatch at frame"},
      {"one input more", Bytes(paused), score, 422, "ends before its game over"},
      {"a forged simulation", Bytes(Rewrite(replay, forgedHeader, [](auto&) {})), score, 422,
       "unknown simulation version"},
      {"a run that began with a score", Bytes(Rewrite(replay, startedHigh, [](auto&) {})), score, 422,
       "did not start from a score of 0"},
      {"input faster than the frame", Bytes(doubled), score, 422, "input faster than the frame"},
      {"truncated", Bytes(honest).substr(0, honest.size() / 2), score, 422, "malformed replay"},
      {"oversized", std::string((1 << 20) + 10, '\x01'), score, 413, "larger than"},
  };
  for (const auto& k : cases) {
    auto r = c.Post("/v1/player/verified-score?statistic=KestrumbleScore&value=" + std::to_string(k.value),
                    httplib::Headers{{"Authorization", "Bearer " + ticket}}, k.body, "application/octet-stream");
    ASSERT_TRUE(r) << k.name;
    EXPECT_EQ(r->status, k.status) << k.name << ": " << r->body;
    // The reason is checked as well as the status, since six of the seven cases share 422 and
    // could otherwise pass for the wrong cause.
    EXPECT_NE(Json(r)["message"].get<std::string>().find(k.reason), std::string::npos) << k.name << ": " << r->body;
  }
  EXPECT_EQ(BoardValue(c, ticket), score) << "nothing refused reached the board";

  // The honest run is public once on the board; sent under another ticket it
  // is refused: as the board serves it, as the whole recording (which goes on
  // past the game over that was uploaded) and compressed anew.
  const auto board = Json(c.Get("/v1/public/leaderboard"))["entries"];
  ASSERT_EQ(board.size(), 1u);
  auto served = c.Get("/v1/replay/" + board[0]["replay_id"].get<std::string>());
  ASSERT_TRUE(served);
  ASSERT_EQ(served->status, 200);
  // The game's own client fetches the same bytes, to watch the row.
  fw::HttpLeaderboardTransport game(url);
  const auto fetched = game.FetchReplay(board[0]["replay_id"].get<std::string>());
  ASSERT_TRUE((std::holds_alternative<std::vector<std::uint8_t>>(fetched)));
  EXPECT_EQ(Bytes(std::get<std::vector<std::uint8_t>>(fetched)), served->body);
  const std::string rewritten = Bytes(Rewrite(replay, replay.header, [](auto&) {}));
  // Without this difference the third upload would only repeat the second and prove nothing about
  // a run written anew.
  ASSERT_NE(rewritten, Bytes(honest));
  // These uploads carry the true score and an honest run, so none of the earlier reasons applies
  // and only the run's first owner is left to refuse them on. Comparing whole files would miss the
  // rewritten one, whose bytes differ.
  for (const std::string& stolen : {served->body, Bytes(honest), rewritten}) {
    auto r = c.Post("/v1/player/verified-score?statistic=KestrumbleScore&value=" + std::to_string(score),
                    httplib::Headers{{"Authorization", "Bearer " + ticket}}, stolen, "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422) << r->body;
    EXPECT_NE(r->body.find("already submitted by another player"), std::string::npos) << r->body;
  }
  EXPECT_EQ(Json(c.Get("/v1/public/leaderboard"))["entries"].size(), 1u) << "the referee got no entry";
}

TEST(Verification, AReplayRecordedByTheOtherBuildVerifiesHere) {
  // The release game's replay on this (debug) verifier, when a release build sits beside this one.
  const std::filesystem::path other =
      std::filesystem::path(KESTRUMBLE_BINARY_DIR).parent_path() /
      (std::filesystem::path(KESTRUMBLE_BINARY_DIR).filename() == "release" ? "debug" : "release") / "app" /
      "kestrumble";
  // A binary folder named release looks for ../debug/app/kestrumble, and one with another name for
  // ../release/app/kestrumble. Without that build the test is skipped, not failed.
  if (!std::filesystem::exists(other)) GTEST_SKIP() << "no other build at " << other;
  const test_support::TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  // Started straight through the shell because the program to run here is the other build's. Paths
  // are quoted for the shell, and as the output is thrown away, the score has to come from the
  // trace file.
  const std::string command = ShellQuote(other.string()) +
                              " --headless --scene Juego --bot --bot-skill 0.5 --seed 3 --dt 0.02 --seconds 110"
                              " --offline --data-dir " + ShellQuote((dir / "data").string()) +
                              " --record " + ShellQuote((dir / "run.krp").string()) +
                              " --trace " + ShellQuote((dir / "trace.jsonl").string()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Stays -1 when the trace has no game over, which the ASSERT_GE below turns into a failure.
  int score = -1;
  std::ifstream trace(dir / "trace.jsonl");
  // A plain text match picks the lines, so that only game over events are parsed; the last one
  // would win if there were several.
  for (std::string line; std::getline(trace, line);)
    if (line.find("\"ev\":\"gameover\"") != std::string::npos) score = nlohmann::json::parse(line)["score"];
  ASSERT_GE(score, 0);
  const std::string bytes = test_support::ReadFile(dir / "run.krp");
  app::GameReplayVerifier verifier(KESTRUMBLE_SOURCE_DIR "/assets");
  const server::Verdict v = verifier.Verify(bytes, {"p", "KestrumbleScore", score});
  EXPECT_EQ(v.kind, server::Verdict::Kind::kVerified) << v.reason;
}

}  // namespace

namespace {

TEST(Verification, TheGamesOwnBoardKeepsOnlyScoresItsReplayReproduces) {
  const test_support::TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  const RunResult run = RunHeadless({"--scene", "Juego", "--bot", "--bot-skill", "0.5", "--seed", "3", "--dt", "0.02",
                                     "--seconds", "100.5", "--record", (dir / "run.krp").string()},
                                    "embedded");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto overs = run.Events("gameover");
  ASSERT_EQ(overs.size(), 1u);
  const int score = overs[0]["score"].get<int>();
  bool sent = false;
  // The log text is compared whole, so a change to the game's message makes this test fail even
  // when the score was sent.
  for (const auto& line : run.Events("log")) sent = sent || line["text"] == "¡El Leaderboard se ha enviado!";
  EXPECT_TRUE(sent) << "the run's own score passes its board's check\n" << run.output;

  const std::vector<std::uint8_t> replay = test_support::ReadBytes(dir / "run.krp");
  // A new board in memory, apart from the one the run itself used, so its entries can come only
  // from the uploads below.
  fw::EmbeddedLeaderboardTransport board(":memory:");
  board.SetVerifier(std::make_shared<app::GameReplayVerifier>(KESTRUMBLE_SOURCE_DIR "/assets"), "KestrumbleScore");
  fw::LeaderboardLoginRequest login;
  login.custom_id = "local";
  login.create_account = true;
  const auto session = std::get<fw::LeaderboardSession>(board.Login(login));
  // The refused uploads go first: the board must still be empty after them, which could not be
  // told once the honest score is stored.
  const auto raised = board.UpdateStatisticsWithReplay(session.ticket, {{"KestrumbleScore", score + 1}}, replay);
  ASSERT_TRUE(std::holds_alternative<fw::LeaderboardError>(raised));
  EXPECT_NE(std::get<fw::LeaderboardError>(raised).message.find("mismatch"), std::string::npos);
  // The true score with no replay is refused too: with a verifier set for this statistic, the
  // claimed number is not enough.
  const auto bare = board.UpdateStatisticsWithReplay(session.ticket, {{"KestrumbleScore", score}}, {});
  ASSERT_TRUE(std::holds_alternative<fw::LeaderboardError>(bare));
  fw::LeaderboardRequest top;
  top.statistic = "KestrumbleScore";
  top.max_count = 10;
  EXPECT_TRUE(std::get<fw::LeaderboardResult>(board.GetLeaderboard(session.ticket, top)).entries.empty());
  const auto honest = board.UpdateStatisticsWithReplay(session.ticket, {{"KestrumbleScore", score}}, replay);
  EXPECT_TRUE(std::holds_alternative<fw::LeaderboardStatisticsResult>(honest));
  const auto entries = std::get<fw::LeaderboardResult>(board.GetLeaderboard(session.ticket, top)).entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value, score);
}

}  // namespace

namespace {

TEST(Verification, ARunsDigestIsItsContentUpToItsGameOver) {
  using K = fw::ReplayRecord::Kind;
  auto frames = [](double dt, std::uint64_t n) {
    fw::ReplayRecord r = fw::ReplayRecord::Of(K::Frame);
    r.dt = dt;
    r.count = n;
    return r;
  };
  auto stick = [](float x) {
    fw::ReplayRecord r = fw::ReplayRecord::Of(K::Input);
    r.input = fw::InputEvent{fw::InputEvent::Kind::Stick, 0, x, 0.0f, ""};
    return r;
  };
  fw::Replay base;
  base.header.startFrame = 10;
  fw::ReplayRecord match = fw::ReplayRecord::Of(K::Match);
  // The case with another seed uses a fresh Match record in place of this one, so these values are
  // what it differs in.
  match.random = {1, 2, 3, 4};
  base.records = {match, frames(0.02, 5), stick(0.5f), frames(0.02, 20)};
  // The match starts at frame 10 and its 25 frames end at 35. Frame 30 falls inside the second
  // record of frames, 15 into its 20, so the digest must stop partway through a record.
  const std::uint64_t over = 30;  // the game over, five frames before the end
  const std::string digest = app::RunContent(base, over);

  fw::Replay longer = base;
  // These records are added from frame 35 on, past the game over, so none of them may reach the
  // digest.
  longer.records.push_back(stick(-1.0f));
  longer.records.push_back(frames(0.02, 100));
  longer.records.push_back(fw::ReplayRecord::Of(K::End));
  longer.header.language = "Deutsch";
  EXPECT_EQ(app::RunContent(longer, over), digest) << "what follows the game over, or the header, is not the run";

  fw::Replay split = base;  // the same frames written as two runs
  // The first 5 frames become 2 + 3: the digest must depend on the frames played, not on how they
  // are grouped into records.
  split.records = {match, frames(0.02, 2), frames(0.02, 3), stick(0.5f), frames(0.02, 20)};
  EXPECT_EQ(app::RunContent(split, over), digest);

  // Each case changes one thing that takes effect before frame 30; a change after it would leave
  // the digest equal.
  const struct {
    const char* name;
    std::vector<fw::ReplayRecord> records;
  } others[] = {
      {"another input", {match, frames(0.02, 5), stick(0.25f), frames(0.02, 20)}},
      {"another frame time", {match, frames(0.02, 5), stick(0.5f), frames(1.0 / 60, 20)}},
      {"another seed", {fw::ReplayRecord::Of(K::Match), frames(0.02, 5), stick(0.5f), frames(0.02, 20)}},
  };
  for (const auto& k : others) {
    fw::Replay changed = base;
    changed.records = k.records;
    EXPECT_NE(app::RunContent(changed, over), digest) << k.name;
  }
}

}  // namespace
