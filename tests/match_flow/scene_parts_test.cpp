// The match's and the menu's UI parts as shipped in assets/: each loads with
// the real wordings table, and its buttons drive the flow they are meant to.
// Alone, a part is completed with plain stand-ins for the roots other parts
// own ("culo", "Joystick", "Player", "Ads"); once every part has content the
// whole scenes are built too.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "flow_world.h"
#include "framework/graphics/sprite.h"
#include "framework/graphics/viewport.h"
#include "match_flow/house_ads_overlay.h"
#include "framework/ui/button.h"
#include "framework/ui/input_field.h"
#include "framework/ui/plain_text.h"
#include "framework/ui/label_box.h"
#include "framework/ui/text_label.h"
#include "localisation/cabeceraColumnas.h"
#include "localisation/register_localisation.h"
#include "match_core/scoreManager.h"
#include "match_flow/LeaderboardManager.h"
#include "match_flow/gestorGameOver.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"
#include "player/reloj.h"
#include "player/register_player.h"
#include "tests/match_flow/whole_game_world.h"
#include "tests/support/files.h"

namespace {

using nlohmann::json;

// Stands in for the ads part's manager: the parts only need its action.
class FakeAds : public fw::Behaviour {
 public:
  // The scene names its component types by this string, so registering the fake under it makes the
  // loader build it wherever a part asks for "AdsManager".
  static constexpr std::string_view kTypeName = "AdsManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override {
    // Buttons reach a component through the action names it describes. Counting the calls lets a
    // test see that the click arrived, and that it did so once.
    f.Action("ShowRewardedVideo", [this] { ++shows; });
  }
  int shows = 0;
};

using test_support::ReadAsset;

// Appends the missing roots to the part's own objects and returns the whole as JSON text for Load.
// Each component type added here must be registered in the world first, as the UiPart constructor
// does.
std::string WithStandIns(const std::string& part, bool match) {
  json doc = ReadAsset("scenes/" + part);
  json& objects = doc["objects"];
  if (match) {
    // These three are bare objects with a name and no components, enough for a lookup by name.
    for (const char* name : {"culo", "Joystick", "Player"}) objects.push_back({{"name", name}});
    objects.push_back({{"name", "scoreManager"}, {"components", json::array({{{"type", "scoreManager"}}})}});
    objects.push_back({{"name", "livesManager"}, {"components", json::array({{{"type", "livesManager"}}})}});
    objects.push_back({{"name", "BarraEnergia"}, {"components", json::array({{{"type", "BarraEnergia"}}})}});
    objects.push_back({{"name", "HUDPlayer"},
                       {"children", json::array({{{"name", "Reloj"},
                                                  {"components", json::array({{{"type", "reloj"}}})}}})}});
  }
  // Added for the menu as well as the match, since both have a button that shows a video.
  objects.push_back({{"name", "Ads"}, {"components", json::array({{{"type", "AdsManager"}}})}});
  return doc.dump();
}

class UiPart : public ::testing::Test {
 protected:
  // Registers the types but loads nothing, because tests first set stored values or add scenes
  // that the load must already find.
  UiPart() : world(KESTRUMBLE_SOURCE_DIR "/assets") {
    RegisterLocalisation(world.registry);
    RegisterPlayer(world.registry);
    world.registry.Register<scoreManager>();
    world.registry.Register<FakeAds>();
  }
  void Click(std::string_view path) {
    // A fatal assertion in a helper leaves only the helper, so after a failed click the test goes
    // on to its next line.
    ASSERT_TRUE(world.Component<fw::Button>(path).Click()) << path << " is disabled";
  }
  // Takes the parents into account: an active child of a hidden panel counts as not shown.
  bool shown(std::string_view path) { return world.Get(path).activeInScene(); }
  std::string text(std::string_view path) { return world.Component<fw::TextLabel>(path).text(); }

  flowtest::FlowWorld world;
};

TEST_F(UiPart, TheMatchUiPlaysPausesAndEndsThroughItsButtons) {
  std::string error;
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true), &error)) << error;
  world.Frames(2);
  EXPECT_TRUE(shown("Canvas/Pausa"));
  EXPECT_FALSE(shown("Canvas/GameOver"));
  EXPECT_EQ(text("Canvas/Score"), "Score 00000000");
  EXPECT_EQ(text("Canvas/botonCreditos"), "Credits: 1") << "the first-run credit";

  Click("Canvas/Pausa");
  EXPECT_TRUE(shown("Canvas/PausaPanel"));
  EXPECT_EQ(world.engine.clock().timeScale(), 0.0f);
  Click("Canvas/PausaPanel/Reanudar");
  EXPECT_FALSE(shown("Canvas/PausaPanel"));
  EXPECT_EQ(world.engine.clock().timeScale(), 1.0f);

  // Read before GameOver() and before another frame, so it is the time the panel has to keep.
  const float endedAt = world.Component<reloj>("HUDPlayer/Reloj").tiempo;
  gestorGameOver::Instance()->GameOver();
  world.Frames(1);
  EXPECT_TRUE(shown("Canvas/GameOver"));
  EXPECT_TRUE(shown("Canvas/ponerNick"));
  EXPECT_TRUE(shown("Canvas/botonRestart")) << "a player who types no name can still spend the credit";
  EXPECT_FALSE(shown("Canvas/CargarCreditosTx")) << "there is a credit, so no notice";
  EXPECT_TRUE(world.Component<fw::Button>("Canvas/botonRestart").interactable());
  EXPECT_EQ(text("Canvas/GameOver/Titulo"), "Game over!\n00000000");
  // The match's time as the clock showed it when the match ended; the clock runs on behind the panel.
  std::string clockText;
  // Formats with the clock's own function, so the panel is held to the same notation without the
  // test spelling it out.
  reloj::Escribir(endedAt, clockText);
  EXPECT_EQ(world.Component<fw::PlainText>("Canvas/GameOver/Tiempo").text(), clockText);
  world.Frames(30);
  // Proves that the clock did move during the 30 frames. Without it, the next check would also
  // pass with a stopped clock and say nothing about the panel's text being fixed.
  EXPECT_GT(world.Component<reloj>("HUDPlayer/Reloj").tiempo, endedAt);
  EXPECT_EQ(world.Component<fw::PlainText>("Canvas/GameOver/Tiempo").text(), clockText);

  world.Component<fw::InputField>("Canvas/ponerNick/Input").SetText("Ana");
  Click("Canvas/ponerNick/Guardar");
  // Saving the name runs over several frames, so one frame would be too few to see its results.
  world.Frames(6);
  EXPECT_TRUE(shown("Canvas/botonRestart"));
  EXPECT_FALSE(shown("Canvas/CargarCreditosTx")) << "there is a credit, so no notice";
  EXPECT_TRUE(shown("Canvas/LeaderBoard"));
  EXPECT_EQ(world.CallsOf(fw::FakeLeaderboardClient::Operation::kUpdateDisplayName), 1u);
  EXPECT_EQ(world.Component<fw::PlainText>("Canvas/LeaderBoard/Cabecera/Puesto").text(), "Pos.");
  EXPECT_EQ(world.Component<fw::PlainText>("Canvas/LeaderBoard/Cabecera/Nombre").text(), "Name");
  EXPECT_EQ(world.Component<fw::PlainText>("Canvas/LeaderBoard/Cabecera/Puntos").text(), "Score");

  Click("Canvas/GameOver/VerVideo");
  EXPECT_EQ(world.Component<FakeAds>("Ads").shows, 1);

  Click("Canvas/botonRestart");
  EXPECT_EQ(world.prefs->GetInt("_credits"), 0) << "the restart spent the credit";
}

// Each heading stands over its column: a left-aligned column's heading starts
// where its values start, a right-aligned one ends where they end, a centred
// one is centred on them; all at the same anchor as a real row's labels.
TEST_F(UiPart, TheLeaderboardHeaderLinesUpWithItsColumns) {
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
  world.Frames(1);
  LeaderboardManager* board = LeaderboardManager::Instance();
  ASSERT_NE(board, nullptr);
  // Builds a row from the manager's own template under its own parent, so the headings are
  // compared with what a fetch would put on the canvas.
  fw::GameObject* row = world.engine.Instantiate(board->rowTemplate, board->rowsParent.get());
  ASSERT_NE(row, nullptr);
  std::vector<fw::PlainText*> values;
  row->CollectComponentsInChildren<fw::PlainText>(values);
  // Guards the indexing below. The loop pairs headings and labels by index, so the template's
  // labels must stay in the order place, name, score.
  ASSERT_GE(values.size(), 3u);
  const char* const headings[] = {"Puesto", "Nombre", "Puntos"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(headings[i]);
    const fw::PlainText& heading =
        world.Component<fw::PlainText>(std::string("Canvas/LeaderBoard/Cabecera/") + headings[i]);
    EXPECT_EQ(heading.align(), values[i]->align());
    EXPECT_FLOAT_EQ(heading.gameObject().position().x, values[i]->gameObject().position().x);
    EXPECT_TRUE(heading.gameObject().activeSelf());
  }
  EXPECT_FALSE(world.Get("Canvas/LeaderBoard/Cabecera/Linea").activeSelf()) << "the whole line is not drawn too";
}

// Every language's header line parts into its three headings.
TEST(LeaderboardHeader, EveryWordingPartsIntoThreeHeadings) {
  const json header = ReadAsset("wordings.json")["leaderboard_header"];
  // An empty table would let the loop pass without having checked a single line.
  ASSERT_FALSE(header.empty());
  for (const auto& [field, line] : header.items()) {
    const auto parts = cabeceraColumnas::Partir(line.get<std::string>());
    // A line that does not part into three comes back whole in the middle with empty sides, so an
    // empty part is the sign of a wording that failed.
    for (const std::string& part : parts) EXPECT_FALSE(part.empty()) << field << ": " << line;
  }
}

TEST(LeaderboardHeader, PartingRules) {
  struct Case {
    const char* line;
    std::array<std::string, 3> parts;
  };
  // Wide gaps part the line first, so "Player name" keeps its single space. Single spaces count
  // when there are no wide gaps. Two or four headings are not forced into three: the whole line
  // goes in the middle. Spaces at the ends are dropped.
  const Case cases[] = {
      {"Pos.   Name   Score", {"Pos.", "Name", "Score"}},
      {"  Rank  Player name  Best score ", {"Rank", "Player name", "Best score"}},  // headings of two words
      {"# Name Pts", {"#", "Name", "Pts"}},                                        // single spaces only
      {"Top ten", {"", "Top ten", ""}},                                            // not three: over the names
      {"A  B  C  D", {"", "A  B  C  D", ""}},
      {"", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(cabeceraColumnas::Partir(c.line), c.parts) << c.line;
}

TEST_F(UiPart, TheRankingButtonAlsoOffersTheRestartAndWithoutCreditsTheNotice) {
  // With this mark set, the load does not hand out the first credit, so the match starts with
  // none.
  world.prefs->SetInt("_creditoInicial", 1);  // the first-run credit is long spent
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
  world.Frames(1);
  gestorGameOver::Instance()->GameOver();
  // Clicked without a frame after GameOver(), so the button has to work as soon as the panel is
  // opened.
  Click("Canvas/botonRanking");
  world.Frames(2);
  EXPECT_TRUE(shown("Canvas/LeaderBoard"));
  EXPECT_TRUE(shown("Canvas/botonRestart"));
  EXPECT_TRUE(shown("Canvas/CargarCreditosTx"));
  EXPECT_FALSE(world.Component<fw::Button>("Canvas/botonRestart").interactable());
  // At least one, because the exact number of fetches is not what this test holds fixed.
  EXPECT_GE(world.CallsOf(fw::FakeLeaderboardClient::Operation::kGetLeaderboard), 1u);
}

TEST_F(UiPart, WithoutCreditsTheGameOverPanelOpensWithTheDisabledRestartAndItsNotice) {
  world.prefs->SetInt("_creditoInicial", 1);
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
  world.Frames(1);
  // No button is pressed after this, unlike in the ranking test: the panel alone must bring up the
  // restart and its notice.
  gestorGameOver::Instance()->GameOver();
  world.Frames(2);
  EXPECT_TRUE(shown("Canvas/botonRestart"));
  EXPECT_FALSE(world.Component<fw::Button>("Canvas/botonRestart").interactable());
  EXPECT_TRUE(shown("Canvas/CargarCreditosTx"));
}

// The panel says which resource ran out; hearts win when both did in one frame.
TEST_F(UiPart, TheGameOverPanelSaysHowTheMatchEnded) {
  struct Case {
    int lives, energy;
    const char* shownText;  // nullptr: neither notice
  };
  // The pair 0/0 checks that hearts come first, and -1/-2 that counters below zero count as run
  // out. The last case follows shown notices, so it also checks that they are hidden again.
  const Case cases[] = {{0, 3, "Out of hearts"}, {4, 0, "Out of energy"}, {0, 0, "Out of hearts"}, {-1, -2, "Out of hearts"},
                        {2, 2, nullptr}};
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
  world.Frames(1);
  // Called once, before the loop. The cases then change the counters under an open panel, so the
  // notice has to follow the current values and not those at opening.
  gestorGameOver::Instance()->GameOver();
  for (const Case& c : cases) {
    livesManager::Instance()->lives = c.lives;
    BarraEnergia::Instance()->cantidadBarra = c.energy;
    world.Frames(2);  // a notice shown in one frame writes its wording on its first tick
    const bool hearts = shown("Canvas/GameOver/Motivo/SinVidas");
    const bool energy = shown("Canvas/GameOver/Motivo/SinEnergia");
    // The two flags add up as 0 or 1 each, so a sum of 2 means both notices are on at once.
    EXPECT_LE(hearts + energy, 1) << c.lives << "/" << c.energy;
    if (!c.shownText) {
      EXPECT_FALSE(hearts || energy) << c.lives << "/" << c.energy;
      continue;
    }
    const char* path = hearts ? "Canvas/GameOver/Motivo/SinVidas" : "Canvas/GameOver/Motivo/SinEnergia";
    EXPECT_EQ(text(path), c.shownText) << c.lives << "/" << c.energy;
  }
}

// What the board receives is what the panel shows, whatever the last event
// of the match did to the score in the frame that ended it.
TEST(FinalScore, TheSubmittedScoreIsThePanelsWhateverTheLastEventWas) {
  struct Case {
    const char* lastEvent;
    int change;  // what that event does to the score of 500 in the final frame
  };
  // Starting from 500, the expected final scores are 475, 525 and 500.
  const Case cases[] = {{"a miss", -25}, {"a catch", +25}, {"a hit", 0}};
  for (const Case& c : cases) {
    // A new world for each case, so the stored score, the recorded calls and the credits of one do
    // not reach the next.
    flowtest::FlowWorld world(KESTRUMBLE_SOURCE_DIR "/assets");
    RegisterLocalisation(world.registry);
    RegisterPlayer(world.registry);
    world.registry.Register<scoreManager>();
    world.registry.Register<FakeAds>();
    // Stored before the load, so that everything that reads the score while starting up begins at
    // 500.
    world.prefs->SetInt("_score", 500);
    ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
    world.Frames(2);  // every display, and the manager's copy, has seen 500
    // The final frame: the event changes the stored score, then the match ends.
    if (c.change > 0) scoreManager::Instance()->DarPuntos(c.change);
    // QuitarPuntos takes the amount to remove as a positive number, so a change of -25 is passed
    // as 25.
    if (c.change < 0) scoreManager::Instance()->QuitarPuntos(-c.change);
    // No frame runs between the event and this call, so any copy of the score refreshed once per
    // frame still says 500. Submitting such a copy instead of the stored score is what this test
    // would catch.
    gestorGameOver::Instance()->GameOver();
    world.Frames(1);
    const std::string panel = world.Component<fw::TextLabel>("Canvas/GameOver/Titulo").text();
    // The title is two lines, as in "Game over!\n00000475", and the score is all that follows the
    // break. Without a break, npos + 1 wraps to 0 and the whole title is compared, which then
    // fails below.
    const std::string shownScore = panel.substr(panel.find('\n') + 1);
    std::vector<int> submitted;
    for (auto& call : world.board().calls())
      if (call.operation == fw::FakeLeaderboardClient::Operation::kUpdateStatistics)
        submitted.push_back(call.statistics.at(0).value);
    ASSERT_EQ(submitted.size(), 1u) << c.lastEvent;
    // Padded turns 475 into "00000475", the form the panel shows, so both sides are compared as
    // text.
    EXPECT_EQ(scoreManager::Padded(submitted[0]), shownScore) << c.lastEvent;
    EXPECT_EQ(submitted[0], 500 + c.change) << c.lastEvent;

    // Saving a name later sends that same score.
    world.Component<fw::InputField>("Canvas/ponerNick/Input").SetText("Ana");
    ASSERT_TRUE(world.Component<fw::Button>("Canvas/ponerNick/Guardar").Click());
    world.Frames(6);
    // The client keeps its full list of calls, so it is collected again from the start: the first
    // entry is the one from the end of the match, the second the one from saving the name.
    submitted.clear();
    for (auto& call : world.board().calls())
      if (call.operation == fw::FakeLeaderboardClient::Operation::kUpdateStatistics)
        submitted.push_back(call.statistics.at(0).value);
    ASSERT_EQ(submitted.size(), 2u) << c.lastEvent;
    EXPECT_EQ(submitted[1], 500 + c.change) << c.lastEvent;
  }
}

// Ten rows, the most the board sends, all on the canvas and clear of the
// banner the match shows at the bottom centre.
TEST_F(UiPart, AFullTopTenLiesInsideTheCanvasAboveTheBanner) {
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
  world.Frames(1);
  gestorGameOver::Instance()->GameOver();
  Click("Canvas/botonRanking");
  world.Frames(1);
  fw::LeaderboardResult full;
  for (int i = 0; i < 10; ++i)
    full.entries.push_back({i, "Player " + std::to_string(i), "id" + std::to_string(i), 10000 - 100 * i});
  // Answers the fetch that the ranking button sent; without that click there would be no request
  // to complete.
  ASSERT_TRUE(world.board().CompleteLeaderboard(full));
  world.Frames(2);
  const fw::CanvasRect banner = fw::HouseAdsOverlay::BannerRect(fw::BannerPosition::BottomCenter);
  // The rectangle's y is its centre, so half the height is taken off to reach the top edge.
  const float bannerTop = banner.y - banner.height / 2;
  std::vector<fw::Sprite*> rows;
  for (auto& row : world.Get("Canvas/LeaderBoard/Filas").children())
    if (!row->destroyRequested())
      if (auto* sprite = row->GetComponent<fw::Sprite>()) rows.push_back(sprite);
  // Rows on their way out were left out above, as were rows without a sprite, so exactly ten also
  // means that each new row has its background.
  ASSERT_EQ(rows.size(), 10u);
  for (const fw::Sprite* row : rows) {
    const fw::Vec3 p = row->gameObject().position();
    SCOPED_TRACE(testing::Message() << "row at y " << p.y);
    // Sprites are placed by their centre too, so half the size on each side gives the edges.
    EXPECT_GE(p.x - row->width() / 2, 0.0f);
    EXPECT_LE(p.x + row->width() / 2, fw::Viewport::kCanvasWidth);
    EXPECT_GE(p.y - row->height() / 2, 0.0f);
    EXPECT_LE(p.y + row->height() / 2, bannerTop) << "under the banner";
  }
}

// A panel's title sits inside the panel's inner frame line, never on it.
// The line is drawn in panel.svg from 22 to 26 of its 300 units of height.
TEST_F(UiPart, PanelTitlesSitBelowTheirFrameLine) {
  struct Case {
    const char* part;
    const char* panel;
  };
  const Case cases[] = {{"juego_ui.json", "Canvas/GameOver"},
                        {"juego_ui.json", "Canvas/PausaPanel"},
                        {"juego_ui.json", "Canvas/LeaderBoard"},
                        {"juego_ui.json", "Canvas/ponerNick"},
                        {"menu_ui.json", "MenuCanvas/PanelComoJugar"}};
  // A fraction and not a length, because the frame is stretched with the panel: on a sprite 600
  // units high the line ends 52 below the top.
  constexpr float kLineBottom = 26.0f / 300.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // Each case loads its own part into its own world; the fixture's world stays unused in this
    // test.
    flowtest::FlowWorld part(KESTRUMBLE_SOURCE_DIR "/assets");
    RegisterLocalisation(part.registry);
    RegisterPlayer(part.registry);
    part.registry.Register<scoreManager>();
    part.registry.Register<FakeAds>();
    // Only the match part needs the match's extra roots, so the flag follows from the file name.
    ASSERT_TRUE(part.Load(WithStandIns(c.part, std::string(c.part) == "juego_ui.json")));
    const fw::GameObject& panel = part.Get(c.panel);
    const fw::Sprite& frame = part.Component<fw::Sprite>(c.panel);
    // The fraction above was measured on this image and means nothing for another one.
    ASSERT_EQ(frame.image(), "panel.svg");
    // From the centre up to the top edge, then down to the line. With a centre at y 400 and a
    // height of 600, that is 400 - 300 + 52 = 152.
    const float line = panel.position().y - frame.height() / 2 + kLineBottom * frame.height();
    // The title is the panel's first label: "Titulo", or the name prompt's text.
    const fw::GameObject* title = nullptr;
    // Searches the direct children only, and "Titulo" wins over "Texto" when a panel has both.
    for (const char* name : {"Titulo", "Texto"})
      if (!title)
        for (auto& child : panel.children())
          if (child->name() == name) title = child.get();
    ASSERT_NE(title, nullptr);
    const fw::Label* label = title->GetComponent<fw::Label>();
    ASSERT_NE(label, nullptr);
    const fw::LabelBox box = fw::BoxOf(*label);
    // A box of no height would reduce the next check to the label's centre, which could pass with
    // the letters across the line.
    ASSERT_GT(box.height, 0.0f);
    EXPECT_GE(title->position().y - box.height / 2, line) << "the title's box reaches over the frame line";
  }
}

// The menu's lowest button keeps a clear gap above the banner.
TEST_F(UiPart, TheMenuButtonsKeepClearOfTheBanner) {
  world.loader.AddScene("Juego", "juego_ui.json");
  // No frame is run: the positions are checked as the scene file sets them.
  ASSERT_TRUE(world.Load(WithStandIns("menu_ui.json", false)));
  const fw::CanvasRect banner = fw::HouseAdsOverlay::BannerRect(fw::BannerPosition::BottomCenter);
  for (const char* path : {"MenuCanvas/Jugar", "MenuCanvas/ComoJugar", "MenuCanvas/VerVideo", "MenuCanvas/Salir"}) {
    const fw::Button& button = world.Component<fw::Button>(path);
    const float bottom = button.gameObject().position().y + button.height() / 2;
    // The lower edge must end at least 24 units above the banner's top, so touching it is already
    // a failure.
    EXPECT_LE(bottom, banner.y - banner.height / 2 - 24.0f) << path;
  }
}

TEST_F(UiPart, LeavingAPausedMatchForTheMenuRunsTimeAgainAndClearsTheScore) {
  world.loader.AddScene("Menu", "menu_ui.json");  // registers the name the button asks for
  // A score other than 0 is needed here, or the check that it was cleared would pass without
  // anything happening.
  world.prefs->SetInt("_score", 500);
  ASSERT_TRUE(world.Load(WithStandIns("juego_ui.json", true)));
  world.Frames(1);
  Click("Canvas/Pausa");
  Click("Canvas/PausaPanel/Menu");
  // Pausing set the scale to 0. It belongs to the engine's clock and not to the panel, so leaving
  // without restoring it would keep time stopped in the menu.
  EXPECT_EQ(world.engine.clock().timeScale(), 1.0f);
  EXPECT_EQ(world.prefs->GetInt("_score"), 0);
}

TEST_F(UiPart, TheMenuStartsTheMatchShowsHelpAndMutes) {
  world.loader.AddScene("Juego", "juego_ui.json");
  world.prefs->SetInt("_score", 800);
  std::string error;
  ASSERT_TRUE(world.Load(WithStandIns("menu_ui.json", false), &error)) << error;
  world.Frames(1);
  EXPECT_EQ(text("MenuCanvas/TextoNormal"), "Credits: 1");
  EXPECT_FALSE(shown("MenuCanvas/PanelComoJugar"));
  Click("MenuCanvas/ComoJugar");
  EXPECT_TRUE(shown("MenuCanvas/PanelComoJugar"));
  Click("MenuCanvas/PanelComoJugar/Cerrar");
  EXPECT_FALSE(shown("MenuCanvas/PanelComoJugar"));

  Click("MenuCanvas/MusicaToggle");
  // The first press mutes, so the music group starts out audible.
  EXPECT_TRUE(world.audio.IsGroupMuted(fw::AudioGroup::kMusic));
  Click("MenuCanvas/VerVideo");
  EXPECT_EQ(world.Component<FakeAds>("Ads").shows, 1);

  Click("MenuCanvas/Jugar");
  // Read straight after the click with no frame in between, so the button itself must reset the
  // stored score before the match scene comes up.
  EXPECT_EQ(world.prefs->GetInt("_score"), 0) << "a new match starts from 0";
}

TEST_F(UiPart, TheRowTemplateHoldsThreePlainLabels) {
  std::string error;
  fw::TemplateRef row = world.loader.LoadTemplate("fila_leaderboard", error);
  ASSERT_TRUE(row) << error;
  // Loading and building are separate steps with their own failures, so each is checked before its
  // result is used. No manager or scene is involved.
  auto tree = world.loader.BuildTemplate(*row, error);
  ASSERT_TRUE(tree) << error;
  std::vector<fw::PlainText*> labels;
  tree->CollectComponentsInChildren(labels);
  // The manager's table and the header's three columns both count on exactly this number.
  EXPECT_EQ(labels.size(), 3u);
}

bool PartHasObjects(const std::string& part) {
  const json doc = ReadAsset("scenes/" + part);
  // The contains test has to come first: on a const json value, operator[] with a missing key is
  // undefined behaviour.
  return doc.contains("objects") && !doc["objects"].empty();
}

TEST(WholeScenes, BuildWithEveryPart) {
  for (const char* part : {"juego_core.json", "juego_player.json", "juego_ads.json", "menu_props.json",
                           "menu_ads.json"}) {
    // Skipping leaves the whole test at the first part without objects, so the scenes are built
    // only when all five have some.
    if (!PartHasObjects(part)) GTEST_SKIP() << part << " has no objects yet";
  }
  flowtest::WholeGameWorld world;
  for (const char* scene : {"Juego", "Menu"}) {
    std::vector<std::unique_ptr<fw::GameObject>> roots;
    std::string error;
    // Not fatal, so a failure in "Juego" still lets "Menu" be tried. The roots are owned by this
    // round of the loop and are gone before the next scene is built.
    EXPECT_TRUE(world.loader.BuildScene(scene, roots, error)) << error;
  }
}

}  // namespace
