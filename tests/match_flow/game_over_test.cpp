// The match's screen states, pause and the internet notice, on a small scene
// with every object gestorGameOver drives. Every object starts in the state
// opposite to the play state, so the first tick must set each one.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow_world.h"
#include "framework/audio/audio_source.h"
#include "framework/audio/stopped_time_silencer.h"
#include "match_flow/gestorGameOver.h"
#include "framework/ui/input_field.h"

namespace {

// Puts gestorGameOver through play, game over, pause and saving a name in a scene that holds the
// objects it switches. Its first tick sets the play state. GameOver, Pausa and UnPause then act
// within the call, while GuardarNombre starts a routine that reaches the leaderboard over later
// frames. Results are read from the objects' active flags, the clock, the recorded audio events
// and the board's list of calls. TakeEvents empties the audio record, so calling it before an
// action limits the count to what follows.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "GameOver"}, {"name": "GOManager"}, {"name": "CargarCreditosTx"}, {"name": "botonRestart"},
    {"name": "PausaPanel"}, {"name": "Pausa", "active": false}, {"name": "botonCreditos", "active": false},
    {"name": "botonRanking"},
    {"name": "ponerNick", "children": [{"name": "Input", "components": [{"type": "InputField"}]}]},
    {"name": "LeaderBoard", "children": [{"name": "Filas"}]},
    {"name": "TxNecesitasInternet"}]},
  {"name": "culo", "active": false}, {"name": "Joystick", "active": false}, {"name": "Player", "active": false},
  {"name": "Musica", "components": [{"type": "AudioSource", "group": "music", "clip": "music", "loop": true}]},
  {"name": "SonidoGameOver", "components": [{"type": "AudioSource", "clip": "gameover"}]},
  {"name": "MusicaGameOver", "components": [{"type": "AudioSource", "group": "music", "clip": "gameover_music",
    "loop": true}]},
  {"name": "Zumbido", "components": [{"type": "AudioSource", "clip": "enemy", "loop": true, "playOnActivate": true,
    "volume": 0.35}]},
  {"name": "gestorGameOver", "components": [{"type": "gestorGameOver",
    "GameOver_Panel": "Canvas/GameOver", "GOManager": "Canvas/GOManager",
    "CargarCreditosTx": "Canvas/CargarCreditosTx", "botonRestart": "Canvas/botonRestart",
    "culo": "culo", "joystickObject": "Joystick", "Player": "Player",
    "miAudio": "Musica", "miAudioDos": "SonidoGameOver",
    "Pausa_Panel": "Canvas/PausaPanel", "botonPausa": "Canvas/Pausa", "botonCreditos": "Canvas/botonCreditos",
    "botonRankingDos": "Canvas/botonRanking", "ponerNick": "Canvas/ponerNick",
    "LeaderBoard": "Canvas/LeaderBoard", "TxNecesitasInternet": "Canvas/TxNecesitasInternet",
    "musicaFinal": "MusicaGameOver"}]},
  {"name": "LeaderboardManager", "components": [{"type": "LeaderboardManager",
    "leaderboardWindow": "Canvas/LeaderBoard", "nameInput": "Canvas/ponerNick/Input",
    "rowsParent": "Canvas/LeaderBoard/Filas"}]}
]})";

// Each test starts one frame into play, because SetUp runs the tick that sets the play state. The
// scene owns the manager, so the pointer holds only while that scene stays loaded.
class GameOverFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Load(kScene));
    world.Frames(1);
    manager = gestorGameOver::Instance();
    ASSERT_NE(manager, nullptr);
  }
  bool shown(std::string_view path) { return world.Get(path).activeSelf(); }
  fw::AudioSource& music() { return world.Component<fw::AudioSource>("Musica"); }
  // Counts starts made with Play. One-shots are recorded as another kind of event and do not
  // count.
  int playsOf(const std::vector<fw::AudioEvent>& events, std::string_view clip) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const fw::AudioEvent& e) {
      return e.kind == fw::AudioEvent::Kind::kPlay && e.clip == clip;
    }));
  }
  float timeScale() { return world.engine.clock().timeScale(); }

  flowtest::FlowWorld world;
  gestorGameOver* manager = nullptr;
};

// The active flag expected of one object in each state. An object hidden in both, such as the
// pause panel, is one that GameOver has to close if it was open. The internet notice has no row
// because GameOver leaves it as it finds it.
struct ScreenRow {
  const char* path;
  bool play;
  bool gameOver;
};

// The objects both states set, with the state each leaves them in.
const ScreenRow kScreenTable[] = {
    {"Canvas/GameOver", false, true},       {"Canvas/GOManager", false, true},
    {"Canvas/CargarCreditosTx", false, false}, {"Canvas/botonRestart", false, false},
    {"culo", true, false},                  {"Joystick", true, false},
    {"Player", true, false},                {"Canvas/PausaPanel", false, false},
    {"Canvas/Pausa", true, false},          {"Canvas/botonCreditos", true, false},
    {"Canvas/botonRanking", false, true},   {"Canvas/ponerNick", false, true},
    {"Canvas/LeaderBoard", false, false},
};

TEST_F(GameOverFlow, FirstTickSetsThePlayState) {
  for (const auto& row : kScreenTable) EXPECT_EQ(shown(row.path), row.play) << row.path;
  EXPECT_FALSE(shown("Canvas/TxNecesitasInternet"));
  // The source has no playOnActivate in the scene, so it is the manager's tick that starts it.
  EXPECT_TRUE(music().isPlaying());
}

TEST_F(GameOverFlow, GameOverSetsTheGameOverState) {
  world.Get("Canvas/TxNecesitasInternet").SetActive(true);  // the notice is not the game over's business
  // Drops what the first tick recorded, such as the start of the match music.
  world.audio.TakeEvents();
  manager->GameOver();
  // No frame has run since the call, so GameOver has to switch the objects itself and not leave
  // them to the next tick.
  for (const auto& row : kScreenTable) EXPECT_EQ(shown(row.path), row.gameOver) << row.path;
  EXPECT_TRUE(shown("Canvas/TxNecesitasInternet"));
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(playsOf(world.audio.TakeEvents(), "gameover"), 1);
  EXPECT_EQ(timeScale(), 1.0f);
}

// The sting plays out alone, then the calm loop takes over for as long as the
// player stays on the screen.
TEST_F(GameOverFlow, TheCalmLoopFollowsTheSting) {
  fw::AudioSource& loop = world.Component<fw::AudioSource>("MusicaGameOver");
  fw::AudioSource& sting = world.Component<fw::AudioSource>("SonidoGameOver");
  // Moves the audio on by the same 0.02 s as each game frame, so that the sting can reach its end.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world.Frames(1);
      world.audio.Update(0.02);
    }
  };
  EXPECT_FALSE(loop.isPlaying()) << "silent during the match";
  manager->GameOver();
  frames(1);
  ASSERT_TRUE(sting.isPlaying());
  while (sting.isPlaying()) {
    EXPECT_FALSE(loop.isPlaying()) << "not over the sting";
    frames(1);
    // Ends the test if the sting never stops, where the loop would otherwise run forever.
    ASSERT_LT(world.now(), 10.0) << "the sting never ended";
  }
  // Gives the manager time to see that the sting has ended and to start the loop.
  frames(2);
  EXPECT_TRUE(loop.isPlaying());
  const auto events = world.audio.TakeEvents();
  const auto play = std::find_if(events.begin(), events.end(), [](const fw::AudioEvent& e) {
    return e.kind == fw::AudioEvent::Kind::kPlay && e.clip == "gameover_music";
  });
  ASSERT_NE(play, events.end());
  EXPECT_TRUE(play->loop);
  EXPECT_EQ(play->group, fw::AudioGroup::kMusic) << "the music toggle silences it";
  frames(50 * 60);  // a minute on the screen
  EXPECT_TRUE(loop.isPlaying());
  // The record was emptied before this minute, so a single restart of the loop would show up here.
  EXPECT_EQ(playsOf(world.audio.TakeEvents(), "gameover_music"), 0) << "started once, looping since";
}

// A video over the scene or the window in the background: the loops hold
// still as in a pause, and come back where they were.
TEST_F(GameOverFlow, ASuspendedSceneHoldsItsLoopsSilent) {
  fw::StoppedTimeSilencer silencer;
  // The engine gets only the address, so the silencer has to live until the last frame has run.
  world.engine.AddSystem(&silencer);
  world.Frames(1);
  world.audio.TakeEvents();
  // Empties the record on each call, so a reading covers only the frames since the previous one.
  auto humVolumes = [&] {
    std::vector<float> out;
    for (const auto& e : world.audio.TakeEvents())
      if (e.kind == fw::AudioEvent::Kind::kVolume && e.clip == "enemy") out.push_back(e.value);
    return out;
  };
  world.engine.SetSuspended(true);
  world.Frames(3);
  // One event over three frames: the volume is written when the state changes, not on each frame.
  EXPECT_EQ(humVolumes(), (std::vector<float>{0.0f}));
  EXPECT_TRUE(world.Component<fw::AudioSource>("Zumbido").isPlaying());
  world.engine.SetSuspended(false);
  world.Frames(3);
  // 0.35 is the volume the scene gives the hum, so the silencer has to restore the source's own
  // value, not full volume.
  EXPECT_EQ(humVolumes(), (std::vector<float>{0.35f}));
}

TEST_F(GameOverFlow, GameOverWhilePausedLeavesTheTimeScale) {
  manager->Pausa();
  // GameOver closes the pause panel but does not start time again, so the scale stays at 0.
  manager->GameOver();
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_FALSE(shown("Canvas/PausaPanel"));
}

// Pausa is one toggle that decides by the time scale: at 1 it pauses, at 0 it runs again.
TEST_F(GameOverFlow, PauseTwiceRunsAgainWithTheMusicFromItsStart) {
  world.audio.TakeEvents();
  manager->Pausa();
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(shown("Canvas/PausaPanel"));
  EXPECT_FALSE(music().isPlaying());

  manager->Pausa();
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(shown("Canvas/PausaPanel"));
  EXPECT_TRUE(music().isPlaying());
  // The count covers both calls. Pausing adds no start, so the one found comes from the second
  // call.
  EXPECT_EQ(playsOf(world.audio.TakeEvents(), "music"), 1) << "played again, not resumed";
}

// Paused, the looping hum is held silent where it is; clicks still sound;
// running again it comes back at its own volume.
TEST_F(GameOverFlow, PauseHoldsTheLoopsSilentAndClicksStillSound) {
  fw::StoppedTimeSilencer silencer;
  world.engine.AddSystem(&silencer);
  fw::AudioSource& hum = world.Component<fw::AudioSource>("Zumbido");
  ASSERT_TRUE(hum.isPlaying());
  auto volumes = [](const std::vector<fw::AudioEvent>& events) {
    std::vector<float> out;
    for (const auto& e : events)
      if (e.kind == fw::AudioEvent::Kind::kVolume && e.clip == "enemy") out.push_back(e.value);
    return out;
  };
  world.Frames(1);
  world.audio.TakeEvents();

  manager->Pausa();
  // Pausa only stops time; the silencer reacts when the next frame runs.
  world.Frames(1);
  world.Component<fw::AudioSource>("SonidoGameOver").PlayOneShot(fw::ClipRef{"click"});
  world.Frames(2);
  auto paused = world.audio.TakeEvents();
  // Three paused frames give a single write of 0, and the click in between does not disturb it.
  EXPECT_EQ(volumes(paused), (std::vector<float>{0.0f}));
  EXPECT_TRUE(hum.isPlaying()) << "held, not stopped: it goes on where it was";
  EXPECT_TRUE(std::any_of(paused.begin(), paused.end(), [](const fw::AudioEvent& e) {
    return e.kind == fw::AudioEvent::Kind::kOneShot && e.clip == "click";
  }));

  manager->Pausa();
  world.Frames(1);
  EXPECT_EQ(volumes(world.audio.TakeEvents()), (std::vector<float>{0.35f}));
  world.Frames(3);
  EXPECT_TRUE(volumes(world.audio.TakeEvents()).empty()) << "nothing more while time runs";
}

TEST_F(GameOverFlow, PauseAtOtherTimeScalesChangesNothing) {
  // 0.999 shows that the scale is compared with 1 exactly, without a tolerance. At these scales
  // Pausa neither pauses nor resets the scale to 1.
  for (float scale : {0.5f, 2.0f, 0.999f}) {
    world.engine.clock().SetTimeScale(scale);
    manager->Pausa();
    EXPECT_EQ(timeScale(), scale);
    EXPECT_FALSE(shown("Canvas/PausaPanel"));
    EXPECT_TRUE(music().isPlaying());
  }
}

TEST_F(GameOverFlow, UnPauseOnlyRestoresTime) {
  manager->UnPause();  // running: nothing to do
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_FALSE(shown("Canvas/PausaPanel"));

  manager->Pausa();
  manager->UnPause();
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(shown("Canvas/PausaPanel")) << "the panel is left as it was";
  EXPECT_FALSE(music().isPlaying()) << "the music is left stopped";

  // UnPause sets the scale to 1 only from 0, so slowed time is left slow.
  world.engine.clock().SetTimeScale(0.5f);
  manager->UnPause();
  EXPECT_EQ(timeScale(), 0.5f);
}

// The check works in one direction: offline it shows the notice, online it does nothing. Hiding it
// is part of the manager's first tick.
TEST_F(GameOverFlow, TheInternetNoticeShowsOfflineAndIsNeverHiddenByTheCheck) {
  manager->ComprobacionInternet();
  EXPECT_FALSE(shown("Canvas/TxNecesitasInternet")) << "online: nothing to say";
  world.device.SetOffline(true);
  manager->ComprobacionInternet();
  EXPECT_TRUE(shown("Canvas/TxNecesitasInternet"));
  world.device.SetOffline(false);
  manager->ComprobacionInternet();
  EXPECT_TRUE(shown("Canvas/TxNecesitasInternet"));
}

TEST_F(GameOverFlow, ABoardInTheGameNeedsNoInternetNotice) {
  // The notice needs both conditions, a device that is offline and a board that depends on the
  // network.
  world.board().SetNeedsNetwork(false);
  world.device.SetOffline(true);
  manager->ComprobacionInternet();
  EXPECT_FALSE(shown("Canvas/TxNecesitasInternet")) << "the table works offline";
}

TEST_F(GameOverFlow, TheScoreCopyFollowsTheStoreEveryFrame) {
  world.prefs->SetInt("_score", 1250);
  world.Frames(1);
  EXPECT_EQ(manager->scoreCopy(), 1250);
  // A stored 0 is copied like any other value, unlike in creditsManager, whose copy ignores it.
  world.prefs->SetInt("_score", 0);
  world.Frames(1);
  EXPECT_EQ(manager->scoreCopy(), 0);
}

using Op = fw::FakeLeaderboardClient::Operation;

TEST_F(GameOverFlow, GameOverSubmitsTheStoredScoreOfThatMoment) {
  world.prefs->SetInt("_score", 1250);
  world.Frames(1);
  world.prefs->SetInt("_score", 9999);  // changed in the final frame, after the manager's frame tick
  // The manager's copy still holds 1250 here. Submitting has to read the store again, or the
  // points of the final frame would be lost.
  manager->GameOver();
  ASSERT_EQ(world.CallsOf(Op::kUpdateStatistics), 1u);
  const auto& call = world.board().calls().back();
  ASSERT_EQ(call.statistics.size(), 1u);
  EXPECT_EQ(call.statistics[0].value, 9999);
}

TEST_F(GameOverFlow, SavingTheNameTwiceRunsTwoIndependentRoutines) {
  world.prefs->SetInt("_score", 300);
  auto& input = world.Component<fw::InputField>("Canvas/ponerNick/Input");
  input.SetText("Ana");
  manager->GuardarNombre();
  // By now the first routine has sent its name, so changing the text field below cannot alter what
  // it submitted.
  world.Frames(2);  // a save between frames resumes from the second one on
  ASSERT_EQ(world.CallsOf(Op::kUpdateDisplayName), 1u);
  EXPECT_FALSE(shown("Canvas/LeaderBoard"));
  input.SetText("Bo");
  manager->GuardarNombre();

  // Enough frames for both routines to submit the score and make their first fetch, but far short
  // of the two-second wait.
  world.Frames(5);
  EXPECT_EQ(world.CallsOf(Op::kUpdateDisplayName), 2u);
  EXPECT_EQ(world.CallsOf(Op::kUpdateStatistics), 2u);
  EXPECT_EQ(world.CallsOf(Op::kGetLeaderboard), 2u) << "the second fetch of each waits two seconds";
  EXPECT_TRUE(shown("Canvas/LeaderBoard"));

  // 100 frames of 0.02 s. Both first fetches fell within the frames before, so both second ones
  // are due by the end.
  world.Frames(100);  // 2 s of game time
  EXPECT_EQ(world.CallsOf(Op::kGetLeaderboard), 4u);
  std::vector<std::string> names;
  for (auto& c : world.board().calls()) {
    if (c.operation == Op::kUpdateDisplayName) names.push_back(c.display_name);
    if (c.operation == Op::kUpdateStatistics) {
      EXPECT_EQ(c.statistics.at(0).value, 300);
    }
  }
  // Each routine sends the text the field held for its own save, in the order of the saves.
  EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Bo"}));
}

// The second fetch comes exactly two seconds of scaled game time after the
// first: counted in frames of known length, at full speed and at half speed.
TEST_F(GameOverFlow, TheSecondFetchComesTwoScaledSecondsAfterTheFirst) {
  struct Case {
    float timeScale;
    double frameSeconds;
    int framesBetween;  // 2 s of game time in frames of this length at this scale
  };
  // Frames between = 2 / (frame length x scale): 2 / 0.02 = 100, 2 / (0.02 x 0.5) = 200 and 2 /
  // 0.025 = 80.
  for (const Case& c : {Case{1.0f, 0.02, 100}, Case{0.5f, 0.02, 200}, Case{1.0f, 0.025, 80}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", frames of " + std::to_string(c.frameSeconds));
    world.engine.clock().SetTimeScale(c.timeScale);
    // The cases share one world, so fetches are counted from here. Each case waits for its second
    // fetch, which keeps its routine from running into the next case.
    const std::size_t before = world.CallsOf(Op::kGetLeaderboard);
    manager->GuardarNombre();
    int firstAt = -1, secondAt = -1;
    for (int frame = 0; frame < 1000 && secondAt < 0; ++frame) {
      world.Frames(1, c.frameSeconds);
      const std::size_t fetches = world.CallsOf(Op::kGetLeaderboard) - before;
      if (fetches >= 1 && firstAt < 0) firstAt = frame;
      if (fetches >= 2) secondAt = frame;
    }
    ASSERT_GE(firstAt, 0) << "no first fetch";
    ASSERT_GE(secondAt, 0) << "no second fetch";
    // Taking the difference leaves out the frames the routine spends before its first fetch.
    EXPECT_EQ(secondAt - firstAt, c.framesBetween);
  }
}

TEST_F(GameOverFlow, APauseHoldsTheSecondFetch) {
  manager->GuardarNombre();
  world.Frames(5);
  ASSERT_EQ(world.CallsOf(Op::kGetLeaderboard), 1u);
  manager->Pausa();
  // 200 frames are 4 s of real frame time, twice the wait, but at scale 0 no game time passes.
  world.Frames(200);
  EXPECT_EQ(world.CallsOf(Op::kGetLeaderboard), 1u);
  manager->Pausa();
  // 101 x 0.02 = 2.02 s, which covers the whole wait even if none of it had passed before the
  // pause.
  world.Frames(101);
  EXPECT_EQ(world.CallsOf(Op::kGetLeaderboard), 2u);
}

// Stands outside the fixture because it needs a scene with two managers.
TEST(GameOverSingleInstance, ASecondCopyRemovesItself) {
  flowtest::FlowWorld world;
  // Neither manager names any objects, so the first tick also has to work with its references
  // unset.
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "a", "components": [{"type": "gestorGameOver"}]},
                                         {"name": "b", "components": [{"type": "gestorGameOver"}]}]})"));
  world.Frames(1);
  EXPECT_NE(world.engine.Find("a"), nullptr);
  // The later copy removes its whole object within the first frame, and Instance keeps pointing at
  // the earlier one.
  EXPECT_EQ(world.engine.Find("b"), nullptr);
  EXPECT_EQ(gestorGameOver::Instance(), world.Get("a").GetComponent<gestorGameOver>());
}

}  // namespace
